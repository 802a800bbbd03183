/*
 * Checks an animation clip's keys, copies them into a ClipKeys, and reads values from that copy at
 * any moment. clipProblem() has to pass first: sampling relies on rising times and on one key per
 * time, and doesn't check them again. A caller turns elapsed time into clip time with clipTime()
 * before it samples.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/motion/clip_keys.h"
#include "platform/motion/motion.h"

namespace platform {
namespace {

bool allFinite(const std::vector<Vec3>& keys) {
  return std::all_of(keys.begin(), keys.end(), [](const Vec3& k) {
    return std::isfinite(k.x) && std::isfinite(k.y) && std::isfinite(k.z);
  });
}

std::string countProblem(const char* what, std::size_t count, std::size_t timeCount) {
  // No keys at all is valid and means the clip leaves that property alone.
  if (count == 0 || count == timeCount) return {};
  return std::string(what) + " has " + std::to_string(count) + " keys for " + std::to_string(timeCount) +
         " times (give one per time, or none)";
}

}  // namespace

void AnimationClip::describe(TypeBuilder<AnimationClip>& type) {
  type.field("flag", &AnimationClip::flag)
      .field("times", &AnimationClip::times)
      .field("positions", &AnimationClip::positions)
      .field("rotations", &AnimationClip::rotations)
      .field("loop", &AnimationClip::loop)
      .field("target", &AnimationClip::target);
}

std::string clipProblem(const AnimationClip& clip) {
  if (clip.times.empty()) return "it has no times";
  for (std::size_t i = 0; i < clip.times.size(); ++i) {
    if (!std::isfinite(clip.times[i]) || clip.times[i] < 0.f) return "time " + std::to_string(i) + " is not a time";
    // Equal neighbouring times are allowed and make the value jump at that moment.
    if (i > 0 && clip.times[i] < clip.times[i - 1]) return "times go backwards at key " + std::to_string(i);
  }
  if (auto problem = countProblem("positions", clip.positions.size(), clip.times.size()); !problem.empty()) {
    return problem;
  }
  if (auto problem = countProblem("rotations", clip.rotations.size(), clip.times.size()); !problem.empty()) {
    return problem;
  }
  if (!allFinite(clip.positions) || !allFinite(clip.rotations)) return "a key is not a number";
  return {};
}

ClipKeys keysOf(const AnimationClip& clip) {
  ClipKeys keys;
  keys.times = clip.times;
  keys.positions = clip.positions;
  keys.rotations = clip.rotations;
  keys.loop = clip.loop;
  return keys;
}

// For a length of 2, an elapsed 5 gives 1 when looping and 2 when not. A looping clip is back at 0
// exactly at its length. A zero length takes the second path, because fmod by zero gives NaN.
float ClipKeys::clipTime(double elapsed) const {
  const double length = this->length();
  if (loop && length > 0.0) return static_cast<float>(std::fmod(elapsed, length));
  return static_cast<float>(std::min(elapsed, length));
}

Vec3 ClipKeys::sample(const std::vector<Vec3>& keys, float clipSeconds) const {
  if (keys.empty()) return Vec3(0.f);
  // These two returns leave only moments strictly between the first and last time, so the search
  // below finds neither begin() nor end() and `previous` can't wrap below 0.
  if (clipSeconds <= times.front()) return keys.front();
  if (clipSeconds >= times.back()) return keys.back();
  // The first key after this moment; times rise, so the one before it is at or before.
  const auto after = std::upper_bound(times.begin(), times.end(), clipSeconds);
  const std::size_t next = static_cast<std::size_t>(after - times.begin());
  const std::size_t previous = next - 1;
  const float span = times[next] - times[previous];
  // With times 0, 1, 3 and a moment of 2, `next` is 2, the span is 2 and the fraction 0.5. With
  // times 0, 1, 1, 2 and a moment of 1, `previous` is 2, so the later of the twin keys counts.
  const float fraction = span > 0.f ? (clipSeconds - times[previous]) / span : 1.f;
  // Components are mixed as plain numbers, so an angle going from 350 to 10 passes through 180
  // rather than 0.
  return glm::mix(keys[previous], keys[next], fraction);
}

}  // namespace platform
