#pragma once
// Real sound through SDL_mixer: 44.1 kHz, 16-bit stereo, one mixer channel per voice.
// Pitch is honest resampling: the mixer plays a silent looping carrier on the voice's channel and
// a channel effect renders the voice into it, reading the clip at a fractional position that
// advances by `pitch` frames per output frame. So any clip, the engine hum above all, can be
// re-pitched while it plays, and a clip played at pitch 2 ends in half its time.
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/clip_synth.h"

struct Mix_Chunk;

namespace platform::audio {

// One voice as the audio thread reads it. start() is only called while nothing renders it;
// pitch and pause may change at any moment from the game thread.
class VoiceStream {
 public:
  // `stereoPcm` is interleaved left/right and must outlive the voice.
  void start(const std::vector<int16_t>& stereoPcm, bool loop, float pitch);
  void setPitch(float pitch) { pitch_.store(clampPitch(pitch)); }
  void setPaused(bool paused) { paused_.store(paused); }
  bool paused() const { return paused_.load(); }
  bool ended() const { return ended_.load(); }  // also true before the first start()

  // Writes `frames` interleaved stereo frames: the clip resampled at the current pitch, or
  // silence while paused and after a non-looping clip has run out (which sets ended()).
  void render(int16_t* out, int frames);

 private:
  int resample(int16_t* out, int frames);

  const int16_t* pcm_ = nullptr;
  long frames_ = 0;
  bool loop_ = false;
  double position_ = 0.0;  // in frames; only the audio thread touches it once started
  std::atomic<float> pitch_{1.0f};
  std::atomic<bool> paused_{false};
  std::atomic<bool> ended_{true};
};

class MixerBackend final : public AudioBackend {
 public:
  // Enough for every siren, alarm, engine and jingle a scene can run at once.
  static constexpr int kChannelCount = 48;

  explicit MixerBackend(const ClipSynth& clips);  // clips must outlive the backend
  ~MixerBackend() override;  // closes; destroy (or close) it before SDL_Quit
  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;

  // Opens the default sound device. Without one it logs one line and returns false, and the app
  // falls back to the silent backend. Only one MixerBackend can hold the device at a time.
  bool open();
  void close();
  bool isOpen() const { return open_; }

  VoiceId play(std::string_view clip, bool loop, float sourceVolume, float pitch) override;  // kNoVoice while closed
  void stop(VoiceId voice) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  bool isPlaying(VoiceId voice) const override;
  void setPitch(VoiceId voice, float pitch) override;
  void setMasterVolume(float volume) override;
  float masterVolume() const override { return masterVolume_; }
  void update(double unscaledSeconds) override;  // frees the channels of voices that have ended
  std::vector<std::string> clipNames() const override { return clips_.names(); }

 private:
  struct Channel {
    VoiceStream stream;
    VoiceId voice = kNoVoice;
  };
  int channelOf(VoiceId voice) const;
  int freeChannel();
  void release(int channel);

  const ClipSynth& clips_;
  std::vector<std::unique_ptr<Channel>> channels_;  // fixed addresses: the audio thread holds them
  std::vector<int16_t> carrierSamples_;
  Mix_Chunk* carrier_ = nullptr;
  std::set<std::string, std::less<>> reportedUnknown_;
  bool reportedFull_ = false;
  bool open_ = false;
  VoiceId lastId_ = kNoVoice;
  float masterVolume_ = 1.0f;
};

}  // namespace platform::audio
