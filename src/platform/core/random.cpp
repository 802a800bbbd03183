#include "platform/core/random.h"

namespace platform {

void Random::seed(std::uint32_t seed) {
  seed_ = seed;
  engine_.seed(seed);
}

// The distributions are written out here rather than taken from <random>, whose results
// differ between standard libraries: a seed must replay the same on every build.
float Random::value() {
  // 24 random bits: every float in [0, 1) that this can give is exact.
  return float(engine_() >> 8) * (1.0f / 16777216.0f);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
  if (max <= min) return min;
  const std::uint64_t span = std::uint64_t(std::int64_t(max) - std::int64_t(min)) + 1;
  return int(std::int64_t(min) + std::int64_t(std::uint64_t(engine_()) % span));
}

}  // namespace platform
