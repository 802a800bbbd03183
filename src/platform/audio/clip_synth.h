#pragma once
// Every sound the game plays is synthesised here at start-up, so the game ships no sound files.
// Clips are 16-bit stereo at the mixer's rate, interleaved left/right, peaking near -3 dBFS.
// Clips made to loop ("siren", "engine", "parking_bg", "race_bg") join seamlessly end to start;
// the others fade in and out so that starting or ending them never clicks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::audio {

class ClipSynth {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  ClipSynth();  // synthesises every clip, in parallel

  std::vector<std::string> names() const;  // in a fixed order
  bool has(std::string_view name) const;
  // Interleaved left/right samples; empty for an unknown name.
  const std::vector<int16_t>& samples(std::string_view name) const;
  double duration(std::string_view name) const;  // seconds; 0 for an unknown name
  bool madeToLoop(std::string_view name) const;
  // The log line for a clip that does not exist: names it and lists those that do.
  std::string unknownClipMessage(std::string_view name) const;
  int sampleRate() const { return kSampleRate; }
  int channels() const { return kChannels; }

 private:
  struct Clip {
    std::string name;
    bool loops = false;
    std::vector<int16_t> samples;
  };
  const Clip* find(std::string_view name) const;

  std::vector<Clip> clips_;
};

}  // namespace platform::audio
