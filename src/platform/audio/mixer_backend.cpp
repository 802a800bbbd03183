#include "platform/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"

namespace platform::audio {
namespace {

constexpr int kBufferFrames = 1024;  // about 23 ms at 44.1 kHz: low latency, no dropouts
constexpr int kCarrierFrames = 4096;

// SDL_mixer is one global device; two backends sharing it would fight over its channels.
bool deviceHeld = false;

std::string sdlError() {
  const char* error = SDL_GetError();
  return error && *error ? error : "no reason given";
}

int mixerLevel(float volume) { return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)); }

void SDLCALL renderChannel(int, void* stream, int bytes, void* voice) {
  const int frames = bytes / static_cast<int>(ClipSynth::kChannels * sizeof(int16_t));
  static_cast<VoiceStream*>(voice)->render(static_cast<int16_t*>(stream), frames);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// VoiceStream

void VoiceStream::start(const std::vector<int16_t>& stereoPcm, bool loop, float pitch) {
  pcm_ = stereoPcm.data();
  frames_ = static_cast<long>(stereoPcm.size() / 2);
  loop_ = loop;
  position_ = 0.0;
  pitch_.store(clampPitch(pitch));
  paused_.store(false);
  ended_.store(frames_ == 0);
}

void VoiceStream::render(int16_t* out, int frames) {
  int written = 0;
  if (!paused_.load() && !ended_.load()) written = resample(out, frames);
  std::fill(out + 2 * written, out + 2 * frames, int16_t{0});
}

int VoiceStream::resample(int16_t* out, int frames) {
  const double step = pitch_.load();
  for (int frame = 0; frame < frames; ++frame) {
    if (!loop_ && position_ > static_cast<double>(frames_ - 1)) {
      ended_.store(true);
      return frame;
    }
    const long index = static_cast<long>(position_);
    const long next = index + 1 < frames_ ? index + 1 : (loop_ ? 0 : index);
    const float fraction = static_cast<float>(position_ - static_cast<double>(index));
    for (int side = 0; side < 2; ++side) {
      const float from = pcm_[2 * index + side];
      const float to = pcm_[2 * next + side];
      out[2 * frame + side] = static_cast<int16_t>(std::lround(from + fraction * (to - from)));
    }
    position_ += step;
    if (loop_) position_ = std::fmod(position_, static_cast<double>(frames_));
  }
  return frames;
}

// ---------------------------------------------------------------------------------------------
// MixerBackend

MixerBackend::MixerBackend(const ClipSynth& clips)
    : clips_(clips), carrierSamples_(static_cast<size_t>(kCarrierFrames) * ClipSynth::kChannels, 0) {
  for (int i = 0; i < kChannelCount; ++i) channels_.push_back(std::make_unique<Channel>());
}

MixerBackend::~MixerBackend() { close(); }

bool MixerBackend::open() {
  if (open_) return true;
  if (deviceHeld) {
    debugLog("audio: the sound device is already held by another mixer backend; sound stays off here");
    return false;
  }
  // The sound library reports a missing card in many lines of its own; our one line says it.
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    warnLog("audio: no sound device (SDL audio: " + sdlError() + "); playing silently");
    return false;
  }
  // No format changes allowed: SDL converts for the device, and our effect writes exactly this.
  if (Mix_OpenAudioDevice(ClipSynth::kSampleRate, AUDIO_S16SYS, ClipSynth::kChannels, kBufferFrames, nullptr, 0) != 0) {
    warnLog("audio: no sound device (SDL_mixer: " + sdlError() + "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const Uint32 carrierBytes = static_cast<Uint32>(carrierSamples_.size() * sizeof(int16_t));
  carrier_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(carrierSamples_.data()), carrierBytes);
  if (!carrier_) {
    warnLog("audio: could not set up the mixer (" + sdlError() + "); playing silently");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannelCount);
  Mix_MasterVolume(mixerLevel(masterVolume_));
  deviceHeld = true;
  open_ = true;
  return true;
}

void MixerBackend::close() {
  if (!open_) return;
  Mix_HaltChannel(-1);  // also drops every channel's effect, so nothing reads our voices after this
  for (auto& channel : channels_) channel->voice = kNoVoice;
  Mix_FreeChunk(carrier_);  // the carrier's samples are ours; the mixer does not free them
  carrier_ = nullptr;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceHeld = false;
  open_ = false;
}

VoiceId MixerBackend::play(std::string_view clip, bool loop, float sourceVolume, float pitch) {
  if (!clips_.has(clip)) {
    if (reportedUnknown_.insert(std::string(clip)).second) debugLog(clips_.unknownClipMessage(clip));
    return kNoVoice;
  }
  if (!open_) return kNoVoice;
  const int index = freeChannel();
  if (index < 0) {
    if (!reportedFull_) {
      debugLog("audio: all " + std::to_string(kChannelCount) + " channels busy; '" + std::string(clip) +
               "' not played");
    }
    reportedFull_ = true;
    return kNoVoice;
  }
  Channel& channel = *channels_[index];
  channel.stream.start(clips_.samples(clip), loop, pitch);
  Mix_Volume(index, mixerLevel(sourceVolume));
  // The channel is silent here, so registering the effect before playing loses no frames.
  if (Mix_RegisterEffect(index, renderChannel, nullptr, &channel.stream) == 0 ||
      Mix_PlayChannel(index, carrier_, -1) < 0) {
    debugLog("audio: could not play '" + std::string(clip) + "' on channel " + std::to_string(index) + " (" +
             sdlError() + ")");
    Mix_HaltChannel(index);
    Mix_UnregisterAllEffects(index);
    return kNoVoice;
  }
  reportedFull_ = false;
  channel.voice = ++lastId_;
  return lastId_;
}

void MixerBackend::stop(VoiceId voice) {
  const int index = channelOf(voice);
  if (index >= 0) release(index);
}

void MixerBackend::pause(VoiceId voice) {
  const int index = channelOf(voice);
  if (index < 0) return;
  // The stream's own flag keeps the position even if the mixer's pause misses a callback.
  channels_[index]->stream.setPaused(true);
  Mix_Pause(index);
}

void MixerBackend::resume(VoiceId voice) {
  const int index = channelOf(voice);
  if (index < 0) return;
  channels_[index]->stream.setPaused(false);
  Mix_Resume(index);
}

bool MixerBackend::isPlaying(VoiceId voice) const {
  const int index = channelOf(voice);
  if (index < 0) return false;
  const VoiceStream& stream = channels_[index]->stream;
  return !stream.paused() && !stream.ended();
}

void MixerBackend::setPitch(VoiceId voice, float pitch) {
  const int index = channelOf(voice);
  if (index >= 0) channels_[index]->stream.setPitch(pitch);
}

void MixerBackend::setMasterVolume(float volume) {
  masterVolume_ = clampVolume(volume);
  if (open_) Mix_MasterVolume(mixerLevel(masterVolume_));
}

void MixerBackend::update(double) {
  for (int i = 0; i < kChannelCount; ++i) {
    if (channels_[i]->voice != kNoVoice && channels_[i]->stream.ended()) release(i);
  }
}

int MixerBackend::channelOf(VoiceId voice) const {
  if (voice == kNoVoice) return -1;
  for (int i = 0; i < kChannelCount; ++i) {
    if (channels_[i]->voice == voice) return i;
  }
  return -1;
}

int MixerBackend::freeChannel() {
  for (int i = 0; i < kChannelCount; ++i) {
    if (channels_[i]->voice == kNoVoice) return i;
  }
  // None idle: take one whose clip has ended but whose channel update() has not freed yet.
  for (int i = 0; i < kChannelCount; ++i) {
    if (channels_[i]->stream.ended()) {
      release(i);
      return i;
    }
  }
  return -1;
}

void MixerBackend::release(int channel) {
  Mix_HaltChannel(channel);  // waits out the audio thread and drops the channel's effect
  channels_[channel]->voice = kNoVoice;
}

}  // namespace platform::audio
