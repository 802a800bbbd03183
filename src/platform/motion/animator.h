#pragma once
// An animator: named boolean flags, as the game sets them ("open", "cam2"). Setting a
// flag plays the clips bound to it (AnimationClip, motion.h); clearing it returns their
// targets to the idle pose, the pose each had when the animator started.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace platform {

class Animator : public Behaviour {
 public:
  static void describe(TypeBuilder<Animator>& type);
  Animator();
  ~Animator() override;

  void setBool(const std::string& flag, bool value);
  bool getBool(const std::string& flag) const;
  // How many times a flag was set to true (a test's view of "the clip started").
  int timesSet(const std::string& flag) const;
  const std::map<std::string, bool>& flags() const { return flags_; }

  // Reads the clips on this object and below it (not below another animator) and the
  // idle poses of their targets; done at the first flag change instead if that comes first.
  // Then starts the clips without a flag.
  void Start() override;
  // Plays the clips whose flags are set, in scaled time.
  void Update() override;

 protected:
  // Called after a flag changed and its clips started or stopped.
  virtual void flagChanged(const std::string& /*flag*/, bool /*value*/) {}

 private:
  struct Track;
  struct IdlePose;
  void prepare();
  void collectClips(GameObject& object);
  void addIdlePose(Transform& target);
  void startTracks(const std::string& flag);
  void stopTracks(const std::string& flag);
  bool targetAlive(const Track& track) const;

  std::map<std::string, bool> flags_;
  std::map<std::string, int> setCounts_;
  bool prepared_ = false;
  std::vector<Track> tracks_;
  std::vector<IdlePose> idlePoses_;
};

}  // namespace platform
