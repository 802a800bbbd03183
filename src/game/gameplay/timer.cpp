#include "game/gameplay/timer.h"

namespace game {

void Timer::describe(platform::TypeBuilder<Timer>& type) {
  type.staticField("timerIsRunning", &Timer::timerIsRunning).staticField("time", &Timer::time);
}

}  // namespace game
