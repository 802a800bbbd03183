#pragma once
// The level countdown.
#include "platform/core/core.h"

namespace game {

class Timer : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<Timer>& type);

  static inline bool timerIsRunning = false;
  // The live countdown; the last one to start.
  static inline Timer* time = nullptr;
};

}  // namespace game
