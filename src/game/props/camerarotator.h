#pragma once
// Turns its object steadily about its own vertical axis, in game time.
#include "platform/core/core.h"

namespace game {

class camerarotator : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<camerarotator>& type);
  float speed = 0.f;  // degrees per second of game time

  void Update() override;
};

}  // namespace game
