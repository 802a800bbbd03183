// The AI driver among other cars: its lane beside the route, easing off and passing, and
// backing out when something holds it up. A driver without `others`, lane and recovery
// drives exactly as before.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace platform {
namespace {

constexpr float kCarWidthGap = 2.3f;     // metres sideways within which another car is in the way
constexpr float kAlongside = 4.6f;       // metres fore and aft within which a car is beside us
constexpr float kPassOffset = 2.6f;      // metres to move over by to pass
constexpr float kLaneRate = 1.6f;        // metres per second the lane changes at
constexpr float kCornerLaneShare = 0.35f;  // what is left of the lane where the route turns hard
constexpr float kStuckSpeed = 0.8f;      // m/s: not getting anywhere
constexpr float kStuckSeconds = 1.5f;
constexpr float kBackingSeconds = 1.3f;

Vec3 flatOf(Vec3 v) {
  v.y = 0.f;
  return v;
}

Vec3 flatUnit(const Vec3& v, const Vec3& fallback) {
  const Vec3 f = flatOf(v);
  const float length = glm::length(f);
  return length > 1e-4f ? f / length : fallback;
}

}  // namespace

void AIDriver::keepRacingLane(Ahead& ahead, const Vec3& rearAxle, float speed) {
  if (lane == 0.f && others.empty()) return;
  const float dt = static_cast<float>(kFixedStepSeconds);
  const Vec3 centre = flatOf(transform().position());
  const Vec3 forward = flatUnit(transform().forward(), Vec3(0.f, 0.f, -1.f));
  const Vec3 right = flatUnit(transform().right(), Vec3(1.f, 0.f, 0.f));

  // Where the route bends hard the lanes close up, so nobody is pushed into a kerb.
  float wantedLane = lane;
  if (ahead.speedLimit < targetSpeed * 0.8f) wantedLane *= kCornerLaneShare;

  for (const Transform* other : others) {
    if (!other || other == &transform() || !other->gameObject().activeInHierarchy()) continue;
    const Vec3 offset = flatOf(other->position()) - centre;
    const float along = glm::dot(offset, forward);
    const float side = glm::dot(offset, right);
    const RigidBody* body = other->gameObject().getComponent<RigidBody>();
    const float otherSpeed = body ? glm::dot(flatOf(body->velocity()), forward) : 0.f;
    const float closing = speed - otherSpeed;
    const bool inTheWay = std::abs(side) < kCarWidthGap;
    if (along > 0.f && along < 6.f + std::max(speed, 0.f) * 1.1f && inTheWay && closing > -0.5f) {
      // Move over, to the side away from it, and keep a gap while the way is not clear.
      wantedLane = laneNow_ + (side > 0.f ? -kPassOffset : kPassOffset);
      const float gap = along - 5.5f;
      ahead.speedLimit = std::min(ahead.speedLimit, std::max(otherSpeed + 0.6f * gap, 0.f));
    } else if (std::abs(along) < kAlongside && std::abs(side) < kCarWidthGap + 0.8f) {
      wantedLane = laneNow_ + (side > 0.f ? -0.8f : 0.8f);
    }
  }
  wantedLane = std::clamp(wantedLane, -laneLimit, laneLimit);
  laneNow_ += std::clamp(wantedLane - laneNow_, -kLaneRate * dt, kLaneRate * dt);

  const Vec3 toTarget = flatUnit(ahead.target - rearAxle, forward);
  const Vec3 across(-toTarget.z, 0.f, toTarget.x);  // to the right of the way to the target
  ahead.target += across * laneNow_;
}

// Held up (pushing on at a crawl): back out for a moment with the wheels turned the other
// way, then head on for the waypoint it was making for.
bool AIDriver::recovering(float speed, DriveInput& input) {
  if (!recoverWhenStuck) return false;
  const float dt = static_cast<float>(kFixedStepSeconds);
  if (backingFor_ > 0.f) {
    backingFor_ -= dt;
    input = {-0.8f, backingSteer_, 0.f};
    if (backingFor_ <= 0.f) {
      stuckFor_ = 0.f;
      // On from here to the waypoint it was heading for, as when it takes the wheel again.
      segmentStart_ = flatOf(transform().position());
    }
    return true;
  }
  const DriveInput& last = controller_->input();
  const bool pushing = last.throttle > 0.3f && last.brake < 0.1f;
  stuckFor_ = pushing && std::abs(speed) < kStuckSpeed ? stuckFor_ + dt : 0.f;
  if (stuckFor_ < kStuckSeconds) return false;
  backingFor_ = kBackingSeconds;
  backingSteer_ = controller_->steerAngle() > 0.f ? -1.f : 1.f;
  ++recoveries_;
  input = {-0.8f, backingSteer_, 0.f};
  return true;
}

}  // namespace platform
