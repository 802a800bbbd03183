// Writes every synthesised clip to FOLDER/NAME.wav and prints its length, peak and RMS level,
// so the clips can be listened to, or checked with `sox FOLDER/NAME.wav -n stat`.
//   write_clips [FOLDER]     (default: ./clips)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/clip_synth.h"

namespace {

using platform::audio::ClipSynth;

// Writes the low `bytes` bytes of value, lowest first, whatever the host's own byte order: 44100
// (0xAC44) in 4 bytes goes out as 44 AC 00 00. `bytes` must not exceed 4, since shifting a 32-bit
// value by 32 or more is undefined.
void putLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  const uint32_t blockAlign = ClipSynth::kChannels * 2;
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format block with
  // its header, 8 for the data header, then the samples. 1000 samples give 36 + 2000 = 2036.
  putLittleEndian(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  putLittleEndian(out, 16, 4);  // size of the format block
  putLittleEndian(out, 1, 2);   // PCM
  putLittleEndian(out, ClipSynth::kChannels, 2);
  putLittleEndian(out, ClipSynth::kSampleRate, 4);
  putLittleEndian(out, ClipSynth::kSampleRate * blockAlign, 4);
  putLittleEndian(out, blockAlign, 2);
  putLittleEndian(out, 16, 2);  // bits per sample
  out.write("data", 4);
  putLittleEndian(out, dataBytes, 4);
  for (int16_t s : samples) putLittleEndian(out, static_cast<uint16_t>(s), 2);
  return static_cast<bool>(out);
}

// Decibels relative to 16-bit full scale: 32768 gives 0, 16384 about -6.02. Zero has no logarithm,
// so silence gets a fixed floor of -200.
double dbfs(double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10(amplitude / 32768.0) : -200.0; }

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "clips";
  std::error_code error;
  // A folder that already exists is no error here, so a second run overwrites the clips of the
  // first.
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "write_clips: cannot create folder '%s': %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }

  const auto started = std::chrono::steady_clock::now();
  const ClipSynth clips;
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
  const double milliseconds = took.count();
  std::printf("synthesised %zu clips in %.1f ms\n", clips.names().size(), milliseconds);
  std::printf("%-12s %8s %6s %10s %10s\n", "clip", "seconds", "loops", "peak dBFS", "RMS dBFS");

  for (const std::string& name : clips.names()) {
    const std::vector<int16_t>& samples = clips.samples(name);
    double peak = 0.0;
    double sumOfSquares = 0.0;
    for (int16_t s : samples) {
      // As a double, -32768 has a positive counterpart, so a full negative swing reads as 0 dBFS.
      peak = std::max(peak, std::abs(static_cast<double>(s)));
      sumOfSquares += static_cast<double>(s) * s;
    }
    // An empty clip would divide zero by zero; it counts as silent instead.
    const double rms = samples.empty() ? 0.0 : std::sqrt(sumOfSquares / samples.size());
    std::printf("%-12s %8.3f %6s %10.2f %10.2f\n", name.c_str(), clips.duration(name),
                clips.madeToLoop(name) ? "yes" : "no", dbfs(peak), dbfs(rms));
    const std::filesystem::path path = folder / (name + ".wav");
    // The first failure ends the run with status 1; clips written before it stay in the folder.
    if (!writeWav(path, samples)) {
      std::fprintf(stderr, "write_clips: cannot write '%s'\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
