/*
 * Switches animator flags, waypoint followers and AI drivers for the cutscenes; a null object or a
 * missing component makes the call do nothing, so a lookup that failed in elementOf can be passed
 * straight in.
 */
#include <string>

#include "game/career/career.h"
#include "platform/log/log.h"
#include "platform/motion/animator.h"
#include "platform/motion/motion.h"
#include "platform/vehicle/vehicle.h"

namespace game::career {

void setFlag(platform::Animator* animator, const std::string& flag) {
  if (animator) animator->setBool(flag, true);
}

void setOwnFlag(platform::GameObject* object, const std::string& flag) {
  if (object) setFlag(object->getComponent<platform::Animator>(), flag);
}

void setFollowing(platform::GameObject* object, bool enabled) {
  if (!object) return;
  if (auto* follower = object->getComponent<platform::WaypointFollower>()) follower->setEnabled(enabled);
}

void setAIDriving(platform::GameObject* object, bool enabled) {
  if (!object) return;
  if (auto* driver = object->getComponent<platform::AIDriver>()) driver->setEnabled(enabled);
}

void logMissingElement(std::string_view listName, int index, std::size_t size) {
  // The view is copied into a string because + cannot join it directly. Index 16 of a 16-element
  // list reads "has no element 16 (it has 16)".
  platform::debugLog(std::string(listName) + " has no element " + std::to_string(index) + " (it has " +
                     std::to_string(size) + ")");
}

}  // namespace game::career
