#pragma once
// What a SoundSource drives: play a synthesised clip as a voice, then pause, resume, re-pitch or
// stop that voice by its id. One global volume scales every voice at once. The app picks the
// backend: SDL_mixer when a sound device opens, otherwise the silent one that only keeps books.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace platform::audio {

using VoiceId = int;  // 0 = none: what play() returns when nothing could be played
inline constexpr VoiceId kNoVoice = 0;

// Pitch is a playback-rate factor (2 = an octave up, twice as fast).
inline constexpr float kMinPitch = 0.25f;
inline constexpr float kMaxPitch = 4.0f;

// Out-of-range values from scenes or settings are clamped rather than refused; NaN means "as made".
inline float clampVolume(float volume) { return std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f); }
inline float clampPitch(float pitch) { return std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch); }

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Starts a new voice. An unknown clip returns kNoVoice and logs one line per distinct name.
  virtual VoiceId play(std::string_view clip, bool loop, float sourceVolume, float pitch) = 0;
  // Ids of ended or stopped voices are simply ignored by the calls below.
  virtual void stop(VoiceId voice) = 0;
  virtual void pause(VoiceId voice) = 0;  // keeps its position
  virtual void resume(VoiceId voice) = 0;
  // False once a non-looping clip has ended, after stop, and while paused.
  virtual bool isPlaying(VoiceId voice) const = 0;
  virtual void setPitch(VoiceId voice, float pitch) = 0;  // the engine hum follows the car's speed

  virtual void setMasterVolume(float volume) = 0;  // 0..1, applied to every voice at once
  virtual float masterVolume() const = 0;

  // Once per frame with real (unscaled) time, so a paused game clock does not freeze the sound.
  virtual void update(double unscaledSeconds) = 0;
  virtual std::vector<std::string> clipNames() const = 0;
};

}  // namespace platform::audio
