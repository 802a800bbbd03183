/*
 * Holds each voice as a plain entry in a vector, with no thread and no samples. play() adds one,
 * pause(), resume() and setPitch() edit it in place, and stop() or update() erases it. Time moves
 * only through update(), so the same calls give the same result on every run. An id whose voice is
 * gone finds nothing, and calls with it do nothing or report false or zero.
 */
#include "platform/audio/silent_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"

namespace platform::audio {
SilentBackend::SilentBackend(const ClipSynth& clips) : clips_(clips) {}

VoiceId SilentBackend::play(std::string_view clip, bool loop, float sourceVolume, float pitch) {
  if (!clips_.has(clip)) {
    // insert() reports true only for a name not seen before, so a clip asked for every frame logs
    // once.
    if (reportedUnknown_.insert(std::string(clip)).second) {
      debugLog(clips_.unknownClipMessage(clip));
    }
    return kNoVoice;
  }
  const float volume = clampVolume(sourceVolume);
  const float rate = clampPitch(pitch);
  plays_.push_back({std::string(clip), loop, now_, volume, rate});
  // Ids count up from kNoVoice and are raised before use, so the first voice already differs from
  // it.
  voices_.push_back({++lastId_, std::string(clip), clips_.duration(clip), 0.0, loop, volume, rate});
  return lastId_;
}

void SilentBackend::stop(VoiceId voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void SilentBackend::pause(VoiceId voice) {
  if (Voice* v = find(voice)) v->paused = true;
}

void SilentBackend::resume(VoiceId voice) {
  if (Voice* v = find(voice)) v->paused = false;
}

bool SilentBackend::isPlaying(VoiceId voice) const {
  const Voice* v = find(voice);
  return v && !v->paused;
}

void SilentBackend::setPitch(VoiceId voice, float pitch) {
  if (Voice* v = find(voice)) v->pitch = clampPitch(pitch);
}

void SilentBackend::setMasterVolume(float volume) { masterVolume_ = clampVolume(volume); }

void SilentBackend::update(double unscaledSeconds) {
  if (!(unscaledSeconds > 0.0)) return;  // also refuses NaN
  now_ += unscaledSeconds;
  for (Voice& v : voices_) {
    if (v.paused) continue;
    // A resampling backend plays a clip at pitch 2 in half the time, so age at the pitch's rate.
    v.position += unscaledSeconds * v.pitch;
    // Keeps the overshoot: a 2 s loop that reaches 2.5 goes on at 0.5. The duration test avoids
    // fmod by zero, which gives NaN.
    if (v.loop && v.duration > 0.0) v.position = std::fmod(v.position, v.duration);
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.duration; });
}

std::vector<std::string> SilentBackend::playingClips() const {
  std::vector<std::string> names;
  for (const Voice& v : voices_) {
    if (!v.paused) names.push_back(v.clip);
  }
  return names;
}

float SilentBackend::voiceVolume(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? v->sourceVolume * masterVolume_ : 0.0f;
}

// The pointer holds only until voices_ next grows or shrinks, so use it at once and do not store
// it.
SilentBackend::Voice* SilentBackend::find(VoiceId voice) {
  const auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
  return it == voices_.end() ? nullptr : &*it;
}

const SilentBackend::Voice* SilentBackend::find(VoiceId voice) const {
  const auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
  return it == voices_.end() ? nullptr : &*it;
}

}  // namespace platform::audio
