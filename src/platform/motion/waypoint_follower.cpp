#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/motion/motion.h"

namespace platform {
namespace {

// Closer than this a waypoint counts as reached, so float rounding never strands a mover.
constexpr float kReachedMetres = 1e-4f;

// A heading this close to straight up or down has no yaw to turn to.
bool isNearlyVertical(const Vec3& direction) {
  return glm::length(glm::cross(direction, Vec3(0, 1, 0))) < 1e-4f;
}

}  // namespace

void WaypointFollower::describe(TypeBuilder<WaypointFollower>& type) {
  type.field("waypoints", &WaypointFollower::waypoints)
      .field("speed", &WaypointFollower::speed)
      .field("turnSpeed", &WaypointFollower::turnSpeed)
      .field("loop", &WaypointFollower::loop)
      .field("current", &WaypointFollower::current)
      .property<bool>("arrived", [](const WaypointFollower& f) { return f.arrived(); });
}

bool WaypointFollower::arrived() const {
  if (waypoints.empty()) return true;
  return !loop && current >= static_cast<int>(waypoints.size());
}

void WaypointFollower::Update() {
  if (current < 0) {
    debugLog("WaypointFollower at " + gameObject().path() + ": current " + std::to_string(current) +
             " is below 0; heading for the first waypoint");
    current = 0;
  }
  if (loop && current >= static_cast<int>(waypoints.size())) current = 0;
  const float distance = speed * Time::deltaTime();
  if (distance <= 0.f || arrived()) return;
  moveAlong(distance);
  if (Transform* next = currentWaypoint()) {
    turnToward(next->position() - transform().position(), turnSpeed * Time::deltaTime());
  }
}

// Skips unset waypoints (a broken reference in the scene) rather than stopping on them.
Transform* WaypointFollower::currentWaypoint() {
  for (std::size_t tries = 0; tries < waypoints.size() && !arrived(); ++tries) {
    if (Transform* waypoint = waypoints[static_cast<std::size_t>(current)]) return waypoint;
    if (!reportedUnsetWaypoint_) {
      debugLog("WaypointFollower at " + gameObject().path() + ": waypoint " + std::to_string(current) +
               " is not set; skipping it");
      reportedUnsetWaypoint_ = true;
    }
    advance();
  }
  return nullptr;
}

void WaypointFollower::advance() {
  ++current;
  if (loop && current >= static_cast<int>(waypoints.size())) current = 0;
}

// A step that overshoots a waypoint carries on toward the next, so the pace along the
// route does not depend on the frame rate. Each waypoint is visited at most once per call
// so that a loop of coincident waypoints cannot spin forever.
void WaypointFollower::moveAlong(float distance) {
  Vec3 position = transform().position();
  for (std::size_t visits = 0; visits <= waypoints.size() && distance > 0.f; ++visits) {
    Transform* waypoint = currentWaypoint();
    if (!waypoint) break;
    const Vec3 toWaypoint = waypoint->position() - position;
    const float gap = glm::length(toWaypoint);
    if (gap > distance + kReachedMetres) {
      position += toWaypoint * (distance / gap);
      break;
    }
    position = waypoint->position();
    distance -= gap;
    advance();
  }
  transform().setPosition(position);
}

void WaypointFollower::turnToward(const Vec3& direction, float maxDegrees) {
  if (glm::length(direction) < kReachedMetres || isNearlyVertical(direction) || maxDegrees <= 0.f) return;
  const Quat facing = glm::quatLookAt(glm::normalize(direction), Vec3(0, 1, 0));
  const Quat now = transform().rotation();
  // The shorter way round: q and -q are the same turn.
  const float cosHalf = std::min(1.f, std::abs(glm::dot(now, facing)));
  const float degreesLeft = glm::degrees(2.f * std::acos(cosHalf));
  if (degreesLeft <= maxDegrees) {
    transform().setRotation(facing);
    return;
  }
  transform().setRotation(glm::slerp(now, facing, maxDegrees / degreesLeft));
}

}  // namespace platform
