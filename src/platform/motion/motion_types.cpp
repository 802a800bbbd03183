/*
 * Ties the motion behaviours to the string names the registry holds them under.
 */
#include "platform/motion/motion.h"

namespace platform {

void registerMotionTypes(Registry& registry) {
  registry.add<WaypointFollower>("WaypointFollower");
  registry.add<AnimationClip>("AnimationClip");
  registry.add<Animator>("Animator");
}

}  // namespace platform
