#include "platform/motion/animator.h"

namespace platform {

void Animator::describe(TypeBuilder<Animator>& type) {
  type.namedMembers(
      [](Animator& a, const std::string& flag) { return Value(a.getBool(flag)); },
      [](Animator& a, const std::string& flag, const Value& value) {
        const bool* b = std::get_if<bool>(&value.data);
        if (!b) return false;
        a.setBool(flag, *b);
        return true;
      });
}

void Animator::setBool(const std::string& flag, bool value) {
  const bool previous = getBool(flag);
  flags_[flag] = value;
  if (value) ++setCounts_[flag];
  if (previous != value) flagChanged(flag, value);
}

bool Animator::getBool(const std::string& flag) const {
  auto it = flags_.find(flag);
  return it != flags_.end() && it->second;
}

int Animator::timesSet(const std::string& flag) const {
  auto it = setCounts_.find(flag);
  return it == setCounts_.end() ? 0 : it->second;
}

}  // namespace platform
