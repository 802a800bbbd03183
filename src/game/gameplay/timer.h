#pragma once
// The level countdown. It counts scaled time down, shows it as "MM:SS", and when it runs
// out it asks the gameplay manager for the failed-level sequence, once.
#include <string>

#include "platform/core/core.h"

namespace platform {
class TextLabel;
}

namespace game {

class Timer : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<Timer>& type);

  void Start() override;
  void Update() override;

  float timeRemaining = 0.f;  // seconds, from the scene; 0 runs out on the first frame
  static inline bool timerIsRunning = false;
  platform::TextLabel* timeText = nullptr;
  // The live countdown; the last one to start.
  static inline Timer* time = nullptr;

 private:
  void DisplayTime(float secondsLeft);
};

// "MM:SS" for a countdown value, counting the second under way: 89.5 reads "01:30" and
// 0.5 reads "00:01". Each part has at least two digits; below zero reads "00:00".
std::string countdownText(float secondsLeft);

}  // namespace game
