/*
 * Plays, pauses and stops sounds for scene objects through the backend the services hold, or
 * through a silent one when none is set. A SoundSource holds at most one voice id, with 0 for
 * none, and skips the backend when it has none. Its playing_ flag records what was asked for,
 * while isPlaying also needs the backend to agree.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <set>

#include "platform/audio/audio_backend.h"

namespace platform {
namespace {

// The stand-in until the program picks a backend: no device and no clips, but voices that
// play until stopped or paused, as a SoundSource expects of any backend.
class NoSound final : public audio::AudioBackend {
 public:
  audio::VoiceId play(std::string_view, bool, float, float) override {
    // Counting up before use makes the first id 1, as 0 means no voice.
    playing_.insert(++lastVoice_);
    return lastVoice_;
  }
  void stop(audio::VoiceId voice) override { playing_.erase(voice); }
  void pause(audio::VoiceId voice) override { playing_.erase(voice); }
  void resume(audio::VoiceId voice) override {
    if (voice > 0 && voice <= lastVoice_) playing_.insert(voice);
  }
  bool isPlaying(audio::VoiceId voice) const override { return playing_.count(voice) > 0; }
  void setPitch(audio::VoiceId, float) override {}
  void setMasterVolume(float volume) override { volume_ = audio::clampVolume(volume); }
  float masterVolume() const override { return volume_; }
  void update(double) override {}
  std::vector<std::string> clipNames() const override { return {}; }

 private:
  std::set<audio::VoiceId> playing_;
  audio::VoiceId lastVoice_ = audio::kNoVoice;
  float volume_ = 1.f;
};

audio::AudioBackend& backend() { return services().audio(); }

}  // namespace

audio::AudioBackend& Services::audio() const {
  static NoSound& silent = *new NoSound;  // never destroyed: sounds of the last scene stop into it
  return audio_ ? *audio_ : silent;
}

void SoundSource::describe(TypeBuilder<SoundSource>& type) {
  type.field("clip", &SoundSource::clip)
      .field("loop", &SoundSource::loop)
      .field("playOnAwake", &SoundSource::playOnAwake)
      .field("volume", &SoundSource::volume)
      .field("pitch", &SoundSource::pitch)
      .property<bool>("playing", [](const SoundSource& s) { return s.isPlaying(); })
      .property<int>("plays", [](const SoundSource& s) { return s.plays(); })
      .operation("play", &SoundSource::play)
      .operation("pause", &SoundSource::pause)
      .operation("stop", &SoundSource::stop);
}

SoundSource::~SoundSource() {
  // Otherwise the id would be lost with the source, and a looping voice could play on.
  if (voice_) backend().stop(voice_);
}

// Starts afresh even after a pause, as the old voice is stopped first. plays_ counts calls,
// including those with no clip.
void SoundSource::play() {
  ++plays_;
  playing_ = true;
  audio::AudioBackend& b = backend();
  if (voice_) b.stop(voice_);
  voice_ = clip.name.empty() ? 0 : b.play(clip.name, loop, volume, pitch);
}

// Keeps the id, so a later play or stop can still end the paused voice.
void SoundSource::pause() {
  playing_ = false;
  if (voice_) backend().pause(voice_);
}

void SoundSource::stop() {
  playing_ = false;
  if (voice_) backend().stop(voice_);
  voice_ = 0;
}

bool SoundSource::isPlaying() const {
  // When a clip that does not loop runs out, playing_ stays true and the backend's answer makes
  // this false.
  return playing_ && voice_ != 0 && backend().isPlaying(voice_);
}

void SoundSource::setPitch(float newPitch) {
  // Stored as well as sent, so the next play starts at this pitch too.
  pitch = newPitch;
  if (voice_) backend().setPitch(voice_, newPitch);
}

void SoundSource::OnEnable() {
  if (playOnAwake) play();
}

void SoundSource::OnDisable() {
  // A hidden object falls silent, as a player expects of a closed panel's sound.
  if (playing_) stop();
}

void AudioListener::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  backend().setMasterVolume(volume_);
}

void registerAudioTypes(Registry& registry) { registry.add<SoundSource>("SoundSource"); }

}  // namespace platform
