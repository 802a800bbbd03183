#include "game/props/obstacle_blinking.h"

#include "platform/device/device.h"
#include "platform/log/log.h"

namespace game {
namespace {

const platform::Color kFlashColor{1.f, 0.f, 0.f, 1.f};

}  // namespace

void ObstacleBlinking::describe(platform::TypeBuilder<ObstacleBlinking>& type) {
  type.property<platform::MeshRenderer*>("obstacleRenderer",
                                         [](const ObstacleBlinking& o) { return o.obstacleRenderer; })
      .property<platform::Color>("originalColor", [](const ObstacleBlinking& o) { return o.originalColor; })
      .property<bool>("isBlinking", [](const ObstacleBlinking& o) { return o.isBlinking; })
      .property<bool>("Vibrate", [](const ObstacleBlinking& o) { return o.Vibrate; })
      .property<platform::SoundSource*>("audioSource", [](const ObstacleBlinking& o) { return o.audioSource; })
      .field("blinkDuration", &ObstacleBlinking::blinkDuration)
      .field("blinkInterval", &ObstacleBlinking::blinkInterval)
      .field("vibrateDuration", &ObstacleBlinking::vibrateDuration)
      .field("vibrateIntensity", &ObstacleBlinking::vibrateIntensity)
      .field("blinkCount", &ObstacleBlinking::blinkCount);
}

void ObstacleBlinking::Start() {
  obstacleRenderer = gameObject().getComponent<platform::MeshRenderer>();
  if (obstacleRenderer) {
    originalColor = obstacleRenderer->color;
  } else {
    platform::debugLog("ObstacleBlinking at " + gameObject().path() + ": no MeshRenderer on the object; it will not flash");
  }
  isBlinking = false;
}

void ObstacleBlinking::OnCollisionEnter(platform::GameObject& other) {
  if (other.tag() != "Player") return;
  startSequence(blinkRun());
  startSequence(vibration());
}

// One run at a time: a hit during a run adds no flashes. The loop's own condition keeps
// the division away from a count of 0 (the run then only sets and clears the flag).
platform::Sequence ObstacleBlinking::blinkRun() {
  if (isBlinking) co_return;
  isBlinking = true;
  for (int flash = 0; flash < blinkCount; ++flash) {
    showColor(kFlashColor);
    co_await platform::wait(blinkDuration / (2.f * static_cast<float>(blinkCount)));
    showColor(originalColor);
    co_await platform::wait(blinkInterval);
  }
  isBlinking = false;
}

// Every hit buzzes twice, even during a blink run.
platform::Sequence ObstacleBlinking::vibration() {
  if (!platform::services().device().isAndroid()) co_return;
  platform::services().device().vibrate();
  co_await platform::wait(vibrateDuration);
  // The device asked again: the program may have put another one in place meanwhile.
  platform::services().device().vibrate();
}

void ObstacleBlinking::showColor(const platform::Color& color) {
  if (obstacleRenderer) obstacleRenderer->color = color;
}

}  // namespace game
