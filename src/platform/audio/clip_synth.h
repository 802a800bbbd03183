#pragma once
// Every sound the game plays is synthesised here, so the game ships no sound files: in the
// background from start-up (the window build, which plays them), or each on its first play
// (headless, whose silent backend only reads lengths, so it synthesises nothing).
// Clips are 16-bit stereo at the mixer's rate, interleaved left/right, peaking near -3 dBFS.
// Clips made to loop ("siren", "engine", "parking_bg", "race_bg") join seamlessly end to start;
// the others fade in and out so that starting or ending them never clicks.
#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace platform::audio {

class ClipSynth {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  enum class Synthesis { InBackground, OnFirstUse };
  explicit ClipSynth(Synthesis when = Synthesis::InBackground);

  std::vector<std::string> names() const;  // in a fixed order
  bool has(std::string_view name) const;
  // Interleaved left/right samples; empty for an unknown name. Waits for (or makes) the clip.
  const std::vector<int16_t>& samples(std::string_view name) const;
  double duration(std::string_view name) const;  // seconds, exact without the samples; 0 for an unknown name
  bool madeToLoop(std::string_view name) const;
  // The log line for a clip that does not exist: names it and lists those that do.
  std::string unknownClipMessage(std::string_view name) const;
  int sampleRate() const { return kSampleRate; }
  int channels() const { return kChannels; }

 private:
  struct Clip {
    std::string name;
    bool loops = false;
    long frames = 0;
    std::shared_future<std::vector<int16_t>> samples;
  };
  const Clip* find(std::string_view name) const;

  std::vector<Clip> clips_;
};

}  // namespace platform::audio
