#pragma once
// The barrier on the track: its gate opens while the player's car is inside the trigger
// and closes when it leaves.
#include "platform/core/core.h"
#include "platform/motion/animator.h"

namespace game {

class BarriorOpen : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<BarriorOpen>& type);
  platform::Animator* door = nullptr;

  void OnTriggerEnter(platform::GameObject& other) override;
  void OnTriggerExit(platform::GameObject& other) override;

 private:
  void setOpen(const platform::GameObject& other, bool open);
  bool reportedNoDoor_ = false;
};

}  // namespace game
