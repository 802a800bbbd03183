#pragma once
// Synthesising every clip takes a noticeable moment, so the tests share one set.
#include "platform/audio/clip_synth.h"

namespace platform::audio {

inline const ClipSynth& sharedClips() {
  static const ClipSynth clips;
  return clips;
}

}  // namespace platform::audio
