#include "game/gameplay/timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/gameplay/game_manager.h"
#include "platform/log/log.h"
#include "platform/ui/widgets.h"

namespace game {

using platform::Time;

void Timer::describe(platform::TypeBuilder<Timer>& type) {
  type.field("timeRemaining", &Timer::timeRemaining)
      .staticField("timerIsRunning", &Timer::timerIsRunning)
      .field("timeText", &Timer::timeText)
      .staticField("time", &Timer::time);
}

void Timer::Start() {
  time = this;
  timerIsRunning = true;
}

void Timer::Update() {
  if (!timerIsRunning) return;
  if (timeRemaining > 0.f) {
    platform::debugLog(timerIsRunning ? "True" : "False");
    timeRemaining -= Time::deltaTime();
    DisplayTime(timeRemaining);
    return;
  }
  platform::debugLog("Time has run out!");
  timeRemaining = 0.f;
  timerIsRunning = false;
  // The manager of an earlier scene may still be named by the static: only this scene's counts.
  GameManager* manager = GameManager::mnger;
  if (manager && scene().contains(manager)) manager->startSequence(manager->levelFailed());
}

void Timer::DisplayTime(float secondsLeft) {
  if (timeText) timeText->text = countdownText(secondsLeft);
}

std::string countdownText(float secondsLeft) {
  // The last frame can overshoot zero by up to a frame; a long stall by more. Neither may
  // show a negative clock.
  const float shown = std::max(secondsLeft + 1.f, 0.f);
  const int minutes = static_cast<int>(std::floor(shown / 60.f));
  const int seconds = static_cast<int>(std::floor(std::fmod(shown, 60.f)));
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  return text;
}

}  // namespace game
