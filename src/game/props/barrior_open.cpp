/*
 * Both trigger events end in setOpen, which ignores objects not tagged "Player" and otherwise sets
 * the animator's "open" parameter.
 */
#include "game/props/barrior_open.h"

#include "platform/log/log.h"

namespace game {

void BarriorOpen::describe(platform::TypeBuilder<BarriorOpen>& type) { type.field("door", &BarriorOpen::door); }

void BarriorOpen::OnTriggerEnter(platform::GameObject& other) { setOpen(other, true); }

void BarriorOpen::OnTriggerExit(platform::GameObject& other) { setOpen(other, false); }

void BarriorOpen::setOpen(const platform::GameObject& other, bool open) {
  if (other.tag() != "Player") return;
  if (!door) {
    // Logged once per object, however often the car passes.
    if (!reportedNoDoor_) platform::debugLog("BarriorOpen at " + gameObject().path() + ": door is not set");
    reportedNoDoor_ = true;
    return;
  }
  door->setBool("open", open);
}

}  // namespace game
