#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace platform {
namespace {

// A target that jumps further than this in one frame was placed, not driven: no easing.
constexpr float kSnapDistance = 30.f;
// How far in front of a wall (or the car) a pulled-in camera stays.
constexpr float kWallClearance = 0.3f;

Vec3 flatForward(const Transform& target, const Vec3& fallback) {
  Vec3 forward = target.forward();
  forward.y = 0.f;
  const float length = glm::length(forward);
  return length > 1e-3f ? forward / length : fallback;
}

// Turns `from` toward `to` (both flat and unit length) by a share of the angle between.
Vec3 turnToward(const Vec3& from, const Vec3& to, float share) {
  const float angle = std::atan2(from.x * to.z - from.z * to.x, glm::dot(from, to));
  const float turn = angle * share;
  const float c = std::cos(turn), s = std::sin(turn);
  return glm::normalize(Vec3(from.x * c - from.z * s, 0.f, from.x * s + from.z * c));
}

Quat lookRotation(const Vec3& direction) {
  const Vec3 forward = glm::normalize(direction);
  Vec3 right = glm::cross(forward, Vec3(0.f, 1.f, 0.f));
  if (glm::length(right) < 1e-4f) right = Vec3(1.f, 0.f, 0.f);
  right = glm::normalize(right);
  const Vec3 up = glm::cross(right, forward);
  return glm::quat_cast(glm::mat3(right, up, -forward));
}

}  // namespace

void FollowCamera::LateUpdate() {
  if (!target) return;
  const Vec3 targetPosition = target->position();
  const Vec3 forward = flatForward(*target, heading_);
  const float dt = Time::unscaledDeltaTime();
  if (!placed_ || glm::length(targetPosition - lastTarget_) > kSnapDistance) {
    heading_ = forward;
    currentHeight_ = height;
    placed_ = true;
  } else {
    const float share = 1.f - std::exp(-std::max(smoothing, 0.f) * dt);
    heading_ = turnToward(heading_, forward, share);
    currentHeight_ += (height - currentHeight_) * share;
  }
  lastTarget_ = targetPosition;

  const Vec3 eye = targetPosition + Vec3(0.f, lookHeight, 0.f);
  Vec3 position = targetPosition - heading_ * distance + Vec3(0.f, currentHeight_, 0.f);
  // Anything solid between the car and the camera (a wall, another car) brings the camera
  // in front of it.
  const Vec3 toCamera = position - eye;
  const float reach = glm::length(toCamera);
  if (reach > 1e-3f) {
    if (auto hit = raycast(scene(), eye, position, &target->gameObject())) {
      position = eye + toCamera / reach * std::max(hit->distance - kWallClearance, 0.f);
    }
  }
  transform().setPosition(position);
  if (glm::length(eye - position) > 1e-3f) transform().setRotation(lookRotation(eye - position));
}

void FollowCamera::describe(TypeBuilder<FollowCamera>& type) {
  type.field("target", &FollowCamera::target)
      .field("height", &FollowCamera::height)
      .field("distance", &FollowCamera::distance)
      .field("smoothing", &FollowCamera::smoothing)
      .field("lookHeight", &FollowCamera::lookHeight);
}

}  // namespace platform
