#pragma once
// Scripted motion: the waypoint follower, tweens, and the animator's clips.
#include <vector>

#include "platform/core/core.h"
#include "platform/motion/animator.h"

namespace platform {

// Moves its object along a wired chain of waypoints at a speed, turning to face its way,
// while enabled; disabled, it stops where it is and later resumes toward the same next
// waypoint. Scaled time: it stands still while the game is frozen.
class WaypointFollower : public Behaviour {
 public:
  static void describe(TypeBuilder<WaypointFollower>& type);
  std::vector<Transform*> waypoints;
  float speed = 10.f;      // m/s
  float turnSpeed = 360.f; // degrees per second toward the heading
  bool loop = false;
  int current = 0;         // index of the waypoint it is heading for
  bool arrived() const;
};

// Moves or turns a transform over a duration of scaled game time; a kinematic body on the
// object follows. A new tween of the same kind on the same transform replaces the old.
namespace tween {
void moveTo(Transform& transform, const Vec3& worldPosition, float seconds);
void rotateToLocal(Transform& transform, const Quat& localRotation, float seconds);
bool isRunning(const Transform& transform);
}  // namespace tween

void registerMotionTypes(Registry& registry);

}  // namespace platform
