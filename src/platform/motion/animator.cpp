/*
 * Plays the clips found on the animator's object and below it, switched by named boolean flags.
 * The first Start() or flag change collects the clips into tracks and records each target's
 * resting pose; later calls reuse them. Turning a flag on starts its tracks at the first key,
 * Update() moves playing tracks forward, and turning it off puts their targets back to rest. Clips
 * with an empty flag begin in Start() and no flag stops them. Targets may vanish during play, so
 * each is checked before it is written to.
 */
#include "platform/motion/animator.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/motion/clip_keys.h"
#include "platform/motion/motion.h"

namespace platform {

// A clip as the animator plays it: its keys copied, so a clip component removed later
// cannot pull them away mid-play.
struct Animator::Track {
  std::string flag;
  ClipKeys keys;
  Transform* target = nullptr;
  GameObject* targetObject = nullptr;  // to notice that the target has gone
  // Tells the target from a new object that was given the same address.
  std::uint64_t targetId = 0;
  bool playing = false;
  double elapsed = 0.0;
  std::uint64_t startFrame = 0;
};

// A target's local pose as it was before any clip here moved it, which stopTracks() restores.
struct Animator::IdlePose {
  Transform* target = nullptr;
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
};

namespace {

void applyKeys(Transform& target, const ClipKeys& keys, double elapsed) {
  const float clipSeconds = keys.clipTime(elapsed);
  // A clip without positions or without rotations leaves that part of the target as it is.
  if (!keys.positions.empty()) target.setLocalPosition(keys.positionAt(clipSeconds));
  if (!keys.rotations.empty()) target.setLocalEulerAngles(keys.rotationAt(clipSeconds));
}

}  // namespace

Animator::Animator() = default;
// Defined here because destroying the tracks and poses needs their complete types.
Animator::~Animator() = default;

void Animator::describe(TypeBuilder<Animator>& type) {
  type.namedMembers(
      [](Animator& a, const std::string& flag) { return Value(a.getBool(flag)); },
      [](Animator& a, const std::string& flag, const Value& value) {
        const bool* b = std::get_if<bool>(&value.data);
        // A value that isn't a bool is refused, and the flag keeps its state.
        if (!b) return false;
        a.setBool(flag, *b);
        return true;
      });
}

void Animator::setBool(const std::string& flag, bool value) {
  if (flag.empty()) return;  // the clips without a flag play whatever is set
  const bool previous = getBool(flag);
  flags_[flag] = value;
  // Counts every set to true, also when the flag was already on, whereas the clips below restart
  // only on a real change.
  if (value) ++setCounts_[flag];
  if (previous == value) return;
  // A flag may be set before Start() has run, so the tracks must be collected here first.
  prepare();
  if (value) {
    startTracks(flag);
  } else {
    stopTracks(flag);
  }
  flagChanged(flag, value);
}

// An unknown flag reads as false, so setting a new flag to false starts and stops nothing.
bool Animator::getBool(const std::string& flag) const {
  auto it = flags_.find(flag);
  return it != flags_.end() && it->second;
}

int Animator::timesSet(const std::string& flag) const {
  auto it = setCounts_.find(flag);
  return it == setCounts_.end() ? 0 : it->second;
}

void Animator::Start() {
  prepare();
  startTracks("");
}

void Animator::Update() {
  const double delta = Time::deltaTimeExact();
  for (Track& track : tracks_) {
    // A track started this frame already shows its first key; adding this frame's delta would skip
    // part of the clip.
    if (!track.playing || track.startFrame == Time::frameCount()) continue;
    if (!targetAlive(track)) {
      track.playing = false;
      continue;
    }
    // The step that ran past the end has been applied already, held at the last key by clipTime().
    // The track stays marked as playing, though nothing more is written.
    if (track.keys.finished(track.elapsed)) continue;  // holding the last key
    track.elapsed += delta;
    applyKeys(*track.target, track.keys, track.elapsed);
  }
}

void Animator::prepare() {
  if (prepared_) return;
  // Collecting happens once, so clips added afterwards are not played.
  prepared_ = true;
  collectClips(gameObject());
}

void Animator::collectClips(GameObject& object) {
  for (const auto& component : object.components()) {
    const auto* clip = dynamic_cast<const AnimationClip*>(component.get());
    if (!clip || clip->destroyed()) continue;
    if (const std::string problem = clipProblem(*clip); !problem.empty()) {
      debugLog("Animator at " + gameObject().path() + ": clip '" + clip->flag + "' on " + object.path() +
               " is not played: " + problem);
      continue;
    }
    Track track;
    track.flag = clip->flag;
    track.keys = keysOf(*clip);
    // Without a target, a clip moves the animator's own transform, even when the clip sits on a
    // child object.
    track.target = clip->target ? clip->target : &transform();
    track.targetObject = &track.target->gameObject();
    track.targetId = track.targetObject->id();
    // All poses are recorded while collecting, before startTracks() applies the first key, so they
    // hold the untouched state.
    addIdlePose(*track.target);
    tracks_.push_back(std::move(track));
  }
  for (Transform* child : object.transform().children()) {
    // A nested animator plays its own clips.
    if (child->gameObject().getComponent<Animator>()) continue;
    collectClips(child->gameObject());
  }
}

// Clips sharing a target share one pose, taken when the first of them is collected.
void Animator::addIdlePose(Transform& target) {
  const bool known = std::any_of(idlePoses_.begin(), idlePoses_.end(),
                                 [&target](const IdlePose& pose) { return pose.target == &target; });
  if (!known) idlePoses_.push_back({&target, target.localPosition(), target.localRotation()});
}

// The first key shows at once; time in the clip counts from the next frame.
void Animator::startTracks(const std::string& flag) {
  // Tracks are applied in the order collected, so where two of them write the same property of one
  // target, the later one wins.
  for (Track& track : tracks_) {
    if (track.flag != flag || !targetAlive(track)) continue;
    track.playing = true;
    track.elapsed = 0.0;
    track.startFrame = Time::frameCount();
    applyKeys(*track.target, track.keys, 0.0);
  }
}

void Animator::stopTracks(const std::string& flag) {
  for (Track& track : tracks_) {
    if (track.flag != flag) continue;
    // Cleared before the target check, so a track whose target has gone stops as well.
    track.playing = false;
    if (!targetAlive(track)) continue;
    for (const IdlePose& pose : idlePoses_) {
      if (pose.target != track.target) continue;
      track.target->setLocalPosition(pose.position);
      track.target->setLocalRotation(pose.rotation);
    }
  }
}

// Most clips move the animator's own object, which lives as long as the animator; only
// other targets need the (linear) look-up in the scene.
bool Animator::targetAlive(const Track& track) const {
  if (track.targetObject == &gameObject()) return true;
  // The scene is asked first, by address alone, so that id() is read only from an object that
  // still exists.
  return scene().contains(track.targetObject) && track.targetObject->id() == track.targetId;
}

}  // namespace platform
