#pragma once
// Screenshots as PNG: 8-bit RGBA, rows from the top. Our own small writer and reader over
// zlib; the reader reads what the writer writes (and any 8-bit RGBA or RGB PNG without
// interlacing), which is what screenshot tests need.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::render {

// False with `error` naming the file and what went wrong.
bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error);

// Convenience for callers that only log: failures are written to the debug log.
bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

bool readPng(const std::string& path, PngImage& image, std::string& error);

}  // namespace platform::render
