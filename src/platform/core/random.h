#pragma once
// The game's one source of random numbers. Everything that varies by chance (traffic, an AI
// driver's variation, effects) draws from here, so one seed (--seed) replays a run exactly:
// the same seed and the same inputs give the same game. Main thread only.
#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  // Starts the sequence again from `seed`.
  static void seed(std::uint32_t seed);
  static std::uint32_t currentSeed() { return seed_; }
  // Uniform in [0, 1).
  static float value();
  // Uniform in [min, max) for floats; [min, max] for whole numbers.
  static float range(float min, float max);
  static int range(int min, int max);

 private:
  static inline std::uint32_t seed_ = 1;
  static inline std::mt19937 engine_{1};
};

}  // namespace platform
