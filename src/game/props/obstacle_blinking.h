#pragma once
// A track obstacle that answers the player's car hitting it: it flashes red a few times
// and, on a phone, buzzes.
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/render/scene_components.h"

namespace game {

class ObstacleBlinking : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<ObstacleBlinking>& type);

 private:
  platform::MeshRenderer* obstacleRenderer = nullptr;
  platform::Color originalColor{1.f, 1.f, 1.f, 1.f};
  bool isBlinking = false;
  bool Vibrate = false;                         // kept from the game's design; nothing reads it
  platform::SoundSource* audioSource = nullptr; // likewise

 public:
  float blinkDuration = 0.5f;   // the red part of a whole run, shared by its flashes
  float blinkInterval = 0.1f;   // normal colour after each flash
  float vibrateDuration = 0.5f; // between the two buzzes
  float vibrateIntensity = 0.5f; // phones buzz at one strength; nothing reads it
  int blinkCount = 5;

  void Start() override;
  void OnCollisionEnter(platform::GameObject& other) override;

 private:
  platform::Sequence blinkRun();
  platform::Sequence vibration();
  void showColor(const platform::Color& color);
};

}  // namespace game
