#pragma once
// An animation clip's keys, checked once and sampled every frame while the clip plays.
#include <string>
#include <vector>

#include "platform/core/types.h"

namespace platform {

class AnimationClip;

struct ClipKeys {
  std::vector<float> times;
  std::vector<Vec3> positions;  // empty: the position is not animated
  std::vector<Vec3> rotations;  // Euler degrees; empty: the rotation is not animated
  bool loop = false;

  float length() const { return times.empty() ? 0.f : times.back(); }
  // Where in the clip it is after `elapsed` seconds of play: wrapped when it loops,
  // held at the end when it does not.
  float clipTime(double elapsed) const;
  bool finished(double elapsed) const { return !loop && elapsed >= length(); }
  Vec3 positionAt(float clipSeconds) const { return sample(positions, clipSeconds); }
  Vec3 rotationAt(float clipSeconds) const { return sample(rotations, clipSeconds); }

 private:
  Vec3 sample(const std::vector<Vec3>& keys, float clipSeconds) const;
};

// What is wrong with a clip's keys, or empty when they can be played.
std::string clipProblem(const AnimationClip& clip);
ClipKeys keysOf(const AnimationClip& clip);

}  // namespace platform
