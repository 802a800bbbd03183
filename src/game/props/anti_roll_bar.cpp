/*
 * Each physics step measures both wheels' suspension travel, turns the difference into one force
 * and applies it with opposite signs to the wheels that touch the ground. push computes without
 * touching the body, and FixedUpdate applies the result.
 */
#include "game/props/anti_roll_bar.h"

#include "platform/log/log.h"

namespace game {
namespace {

// How far out the wheel's suspension is: 1 fully extended (or off the ground), 0 pressed
// all the way up. The contact point lies radius + suspension length below the mount.
float travelOf(const platform::WheelCollider& wheel, bool& grounded) {
  platform::WheelHit hit;
  grounded = wheel.getGroundHit(hit);
  if (!grounded) return 1.f;
  const float y = wheel.transform().inverseTransformPoint(hit.point).y;
  // With radius 0.4, suspension distance 0.2 and contact 0.5 below the mount, y is -0.5 and the
  // travel 0.5.
  return (-y - wheel.radius) / wheel.suspensionDistance;
}

}  // namespace

void AntiRollBar::describe(platform::TypeBuilder<AntiRollBar>& type) {
  type.field("WheelL", &AntiRollBar::WheelL)
      .field("WheelR", &AntiRollBar::WheelR)
      .field("AntiRoll", &AntiRollBar::AntiRoll)
      .field("car", &AntiRollBar::car);
}

void AntiRollBar::Start() { car = gameObject().getComponent<platform::RigidBody>(); }

// Both wheels must be set; FixedUpdate checks that first.
AntiRollBar::Push AntiRollBar::push() const {
  Push push;
  const float travelL = travelOf(*WheelL, push.left);
  const float travelR = travelOf(*WheelR, push.right);
  // Travels of 0.25 left and 0.75 right at 5000 give -2500: the left wheel's side is lifted by
  // 2500 and the right pressed by as much.
  const float force = (travelL - travelR) * AntiRoll;
  if (push.left) {
    push.leftForce = WheelL->transform().up() * -force;
    push.leftPoint = WheelL->transform().position();
  }
  if (push.right) {
    push.rightForce = WheelR->transform().up() * force;
    push.rightPoint = WheelR->transform().position();
  }
  return push;
}

void AntiRollBar::FixedUpdate() {
  if (!WheelL || !WheelR || !car) {
    if (!reportedMissingParts_) {
      platform::debugLog("AntiRollBar at " + gameObject().path() + ": needs WheelL, WheelR and a RigidBody on its object");
    }
    reportedMissingParts_ = true;
    return;
  }
  const Push forces = push();
  if (forces.left) car->addForceAtPosition(forces.leftForce, forces.leftPoint);
  if (forces.right) car->addForceAtPosition(forces.rightForce, forces.rightPoint);
}

}  // namespace game
