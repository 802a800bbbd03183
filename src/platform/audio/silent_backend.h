#pragma once
// The backend for headless runs and tests: no device, but it keeps the books a device would imply.
// Every play is recorded, and voices age with update()'s time at their pitch, so a non-looping
// clip stops "playing" when its real sound would have ended.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/clip_synth.h"

namespace platform::audio {

struct PlayRecord {
  std::string clip;
  bool loop = false;
  double time = 0.0;  // seconds of update() time since the backend started
  float sourceVolume = 1.0f;
  float pitch = 1.0f;
};

class SilentBackend final : public AudioBackend {
 public:
  explicit SilentBackend(const ClipSynth& clips);  // clips must outlive the backend

  VoiceId play(std::string_view clip, bool loop, float sourceVolume, float pitch) override;
  void stop(VoiceId voice) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  bool isPlaying(VoiceId voice) const override;
  void setPitch(VoiceId voice, float pitch) override;
  void setMasterVolume(float volume) override;
  float masterVolume() const override { return masterVolume_; }
  void update(double unscaledSeconds) override;
  std::vector<std::string> clipNames() const override { return clips_.names(); }

  // Inspection for tests and the console.
  const std::vector<PlayRecord>& plays() const { return plays_; }
  std::vector<std::string> playingClips() const;  // clips of the voices playing now, oldest first
  float voiceVolume(VoiceId voice) const;          // what the voice would sound at: source x master
  double now() const { return now_; }

 private:
  struct Voice {
    VoiceId id;
    std::string clip;
    double duration;
    double position = 0.0;  // seconds into the clip
    bool loop;
    float sourceVolume;
    float pitch;
    bool paused = false;
  };
  Voice* find(VoiceId voice);
  const Voice* find(VoiceId voice) const;

  const ClipSynth& clips_;
  std::vector<Voice> voices_;  // live voices only: ended and stopped ones are removed
  std::vector<PlayRecord> plays_;
  std::set<std::string, std::less<>> reportedUnknown_;
  VoiceId lastId_ = kNoVoice;
  float masterVolume_ = 1.0f;
  double now_ = 0.0;
};

}  // namespace platform::audio
