#pragma once
// Scripted motion: the waypoint follower, tweens, and the animator's clips.
#include <string>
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

  void Update() override;

 private:
  Transform* currentWaypoint();
  void advance();
  void moveAlong(float distance);
  void turnToward(const Vec3& direction, float maxDegrees);
  bool reportedUnsetWaypoint_ = false;
};

// Moves or turns a transform over a duration of scaled game time; a kinematic body on the
// object follows. A new tween of the same kind on the same transform replaces the old.
// The pace is even (linear), time counts from the frame after the call, nothing moves
// while the game is frozen, and the last step lands exactly on the target. A duration of
// 0 or less puts the transform there at once. Tweens end with the transform's scene.
namespace tween {
void moveTo(Transform& transform, const Vec3& worldPosition, float seconds);
void rotateToLocal(Transform& transform, const Quat& localRotation, float seconds);
bool isRunning(const Transform& transform);
}  // namespace tween

// One keyed move of an animator's target, played while the animator's flag of this name
// is true. It sits on the animator's object or below it; the animator reads it when it
// starts. Keys are local poses at rising times (seconds from the clip's start), joined
// linearly; rotations are Euler degrees interpolated per angle, so 0 -> 270 turns the long
// way round as authored. A clip holds its last key, or starts over when it loops. A clip
// without a flag is no flag's: it plays from the animator's start for as long as the
// animator runs (a walker's stride, looped).
class AnimationClip : public Behaviour {
 public:
  static void describe(TypeBuilder<AnimationClip>& type);
  std::string flag;
  std::vector<float> times;
  std::vector<Vec3> positions;  // one per time, or none to leave the position alone
  std::vector<Vec3> rotations;  // one per time, or none to leave the rotation alone
  bool loop = false;
  Transform* target = nullptr;  // nullptr: the animator's own object
};

// Registers "WaypointFollower", "AnimationClip" and "Animator".
void registerMotionTypes(Registry& registry);

}  // namespace platform
