#pragma once
// Sound as the game uses it: sources on objects that play, pause and take a clip, and one
// global volume over everything. The backend (audio_backend.h) mixes or stays silent.
#include "platform/core/core.h"

namespace platform {

class SoundSource : public Behaviour {
 public:
  static void describe(TypeBuilder<SoundSource>& type);
  ~SoundSource() override;

  SoundClip clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1.f;
  float pitch = 1.f;

  void play();
  void pause();
  void stop();
  bool isPlaying() const;
  int plays() const { return plays_; }
  void setPitch(float newPitch);

  void OnEnable() override;
  void OnDisable() override;

 private:
  int voice_ = 0;
  bool playing_ = false;  // without a backend: from play until pause or stop
  int plays_ = 0;
};

// The listener's volume: every sound is scaled by it. 0 silent, 1 full.
class AudioListener {
 public:
  static float volume() { return volume_; }
  static void setVolume(float volume);

 private:
  static inline float volume_ = 1.f;
};

void registerAudioTypes(Registry& registry);

}  // namespace platform
