#pragma once
// One offscreen window shared by every GL test in the program: opening a context costs
// far more than any test, and tests only need a clean frame, which each draws itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/window.h"

namespace platform::render::testing {

constexpr int kTestWidth = 320;
constexpr int kTestHeight = 240;

struct Pixel {
  int r = 0;
  int g = 0;
  int b = 0;
};

// Null when no GL context can be made here; `whyNot()` then says why.
Window* sharedWindow();
const std::string& whyNot();

void PrintTo(const Pixel& p, std::ostream* out);

Pixel pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y);

inline bool redDominant(Pixel p) { return p.r > p.g + 60 && p.r > p.b + 60; }
inline bool greenDominant(Pixel p) { return p.g > p.r + 40 && p.g > p.b + 40; }
// The default sky: bright, with blue above red.
inline bool looksLikeSky(Pixel p) { return p.b > p.r + 15 && p.b > 150; }

// A test fixture that skips (saying why) when there is no GL context at all.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (sharedWindow() == nullptr) GTEST_SKIP() << "no GL context, so nothing can be drawn: " << whyNot();
  }
  Window& window() { return *sharedWindow(); }
  std::vector<std::uint8_t> frame() { return sharedWindow()->readPixels(); }
  Pixel at(const std::vector<std::uint8_t>& rgba, int x, int y) { return pixelAt(rgba, kTestWidth, x, y); }
};

}  // namespace platform::render::testing
