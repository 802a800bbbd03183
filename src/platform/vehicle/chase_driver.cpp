#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/vehicle/chase.h"
#include "platform/vehicle/ground_plane.h"

namespace platform {
namespace {

constexpr float kEyeHeight = 0.9f;   // metres above each car's origin the sight line runs
constexpr int kLookEvery = 3;        // fixed steps between two looks for the quarry


bool isOrBelow(const GameObject* object, const GameObject& root) {
  for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
    if (&t->gameObject() == &root) return true;
  }
  return false;
}

}  // namespace

void ChaseTarget::describe(TypeBuilder<ChaseTarget>& type) { type.field("quarry", &ChaseTarget::quarry); }

void ChaseDriver::describe(TypeBuilder<ChaseDriver>& type) {
  type.field("quarry", &ChaseDriver::quarry)
      .field("ramRange", &ChaseDriver::ramRange)
      .field("ramCone", &ChaseDriver::ramCone)
      .field("aimAhead", &ChaseDriver::aimAhead)
      .field("cornerGrip", &ChaseDriver::cornerGrip)
      .field("brakingDecel", &ChaseDriver::brakingDecel)
      .property<bool>("ramming", [](const ChaseDriver& d) { return d.ramming(); });
}

bool ChaseDriver::ready() {
  if (!controller_) controller_ = gameObject().getComponent<CarController>();
  if (!follower_) {
    follower_ = gameObject().getComponent<AIDriver>();
    if (follower_) {
      follower_->cornerGrip = cornerGrip;
      follower_->brakingDecel = brakingDecel;
    }
  }
  // A quarry that has gone, or is hidden, is not there to ram.
  return controller_ && quarry && scene().contains(&quarry->gameObject()) && quarry->gameObject().activeInHierarchy();
}

// Near, within the cone ahead, and no solid thing but the quarry on the line between.
bool ChaseDriver::inSight() const {
  const Vec3 from = transform().position() + Vec3(0.f, kEyeHeight, 0.f);
  const Vec3 to = quarry->position() + Vec3(0.f, kEyeHeight, 0.f);
  const Vec3 gap = ground::flat(to - from);
  const float distance = glm::length(gap);
  if (distance > ramRange) return false;
  if (distance > 1e-3f) {
    const Vec3 forward = ground::flat(transform().forward());
    const float cosine = glm::dot(forward, gap) / (std::max(glm::length(forward), 1e-4f) * distance);
    if (cosine < std::cos(glm::radians(ramCone))) return false;
  }
  const auto hit = raycast(scene(), from, to, &gameObject());
  return !hit || isOrBelow(hit->object, quarry->gameObject());
}

// Pure pursuit of a point a little ahead of the quarry: flat out, but no faster than the
// arc to it can be driven, so a quarry round a bend does not draw the car into the kerb.
DriveInput ChaseDriver::ram() const {
  const Vec3 rearAxle = ground::flat(controller_->rearAxle());
  const Vec3 at = ground::flat(quarry->position());
  const float gap = glm::length(at - rearAxle);
  const Vec3 target = at + ground::flat(quarry->forward()) * (gap * aimAhead);
  const Vec3 toTarget = target - rearAxle;
  const Vec3 right = ground::flat(transform().right());
  const float sideways = glm::dot(toTarget, right);
  const float distanceSquared = std::max(glm::dot(toTarget, toTarget), 0.25f);
  const float angle = glm::degrees(std::atan(2.f * controller_->wheelbase() * sideways / distanceSquared));
  const float speed = controller_->forwardSpeed();
  const float limit = controller_->steerLimitAt(speed);
  const float steer = limit > 0.f ? std::clamp(angle / limit, -1.f, 1.f) : 0.f;
  const float curvature = std::abs(std::tan(glm::radians(std::clamp(angle, -60.f, 60.f)))) / controller_->wheelbase();
  const float wanted = curvature > 1e-3f ? std::sqrt(cornerGrip / curvature) : 1e9f;
  if (speed > wanted + 1.f) return {0.f, steer, std::clamp(0.25f * (speed - wanted), 0.f, 1.f)};
  return {1.f, steer, 0.f};
}

void ChaseDriver::FixedUpdate() {
  if (!ready()) return;
  if (++sightStep_ >= kLookEvery) {
    sightStep_ = 0;
    sighted_ = inSight();
  }
  if (sighted_ != ramming_) {
    ramming_ = sighted_;
    if (follower_) {
      follower_->setEnabled(!ramming_);
      // Back on the route: from the waypoint nearest ahead of where the ramming left the car.
      if (!ramming_) follower_->restartFromNearest();
    }
  }
  if (ramming_) controller_->setInput(ram());
}

void ChaseDriver::OnDisable() {
  if (ramming_ && controller_) controller_->setInput(DriveInput{});
  ramming_ = false;
  sighted_ = false;
}

void registerChaseTypes(Registry& registry) {
  registry.add<ChaseTarget>("ChaseTarget");
  registry.add<ChaseDriver>("ChaseDriver");
}

}  // namespace platform
