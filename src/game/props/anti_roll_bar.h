#pragma once
// An anti-roll bar across one axle of a car: it pushes the axle's two wheels toward equal
// suspension travel, lifting the side that is pressed down and pressing the other, so the
// body leans less in corners and over kerbs.
#include "platform/core/core.h"
#include "platform/physics/physics.h"

namespace game {

class AntiRollBar : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<AntiRollBar>& type);
  platform::WheelCollider* WheelL = nullptr;
  platform::WheelCollider* WheelR = nullptr;
  float AntiRoll = 5000.f;  // newtons per unit of travel difference
  platform::RigidBody* car = nullptr;

  // The forces of one step: each at its wheel's world position, along its up.
  struct Push {
    bool left = false;
    bool right = false;
    platform::Vec3 leftForce{0.f};
    platform::Vec3 leftPoint{0.f};
    platform::Vec3 rightForce{0.f};
    platform::Vec3 rightPoint{0.f};
  };
  Push push() const;

  void Start() override;
  void FixedUpdate() override;

 private:
  bool reportedMissingParts_ = false;
};

}  // namespace game
