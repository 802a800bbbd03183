#pragma once
// An animator: named boolean flags, as the game sets them ("open", "cam2"). Setting a
// flag plays the clip bound to it; clearing it returns to the idle pose.
#include <map>
#include <string>

#include "platform/core/core.h"

namespace platform {

class Animator : public Behaviour {
 public:
  static void describe(TypeBuilder<Animator>& type);

  void setBool(const std::string& flag, bool value);
  bool getBool(const std::string& flag) const;
  // How many times a flag was set to true (a test's view of "the clip started").
  int timesSet(const std::string& flag) const;
  const std::map<std::string, bool>& flags() const { return flags_; }

 protected:
  // Clip playback hooks in here.
  virtual void flagChanged(const std::string& /*flag*/, bool /*value*/) {}

 private:
  std::map<std::string, bool> flags_;
  std::map<std::string, int> setCounts_;
};

}  // namespace platform
