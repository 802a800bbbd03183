#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/audio/audio_backend.h"

namespace platform {
namespace {

audio::AudioBackend* backend() { return services().audio; }

}  // namespace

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
  if (voice_ && backend()) backend()->stop(voice_);
}

void SoundSource::play() {
  ++plays_;
  playing_ = true;
  if (audio::AudioBackend* b = backend()) {
    if (voice_) b->stop(voice_);
    voice_ = clip.name.empty() ? 0 : b->play(clip.name, loop, volume, pitch);
  }
}

void SoundSource::pause() {
  playing_ = false;
  if (voice_ && backend()) backend()->pause(voice_);
}

void SoundSource::stop() {
  playing_ = false;
  if (voice_ && backend()) backend()->stop(voice_);
  voice_ = 0;
}

bool SoundSource::isPlaying() const {
  if (!playing_) return false;
  audio::AudioBackend* b = backend();
  if (!b) return true;
  return voice_ != 0 && b->isPlaying(voice_);
}

void SoundSource::setPitch(float newPitch) {
  pitch = newPitch;
  if (voice_ && backend()) backend()->setPitch(voice_, newPitch);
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
  if (audio::AudioBackend* b = backend()) b->setMasterVolume(volume_);
}

void registerAudioTypes(Registry& registry) { registry.add<SoundSource>("SoundSource"); }

}  // namespace platform
