/*
 * Checks a sprite atlas by its pixels and its list of frames, with no GL context. One atlas is
 * built on first use and shared by all the tests, which only read it. The coverage test turns each
 * frame's texture coordinates back into pixels and counts their alpha, so it relies on uvMin,
 * pixelSize and the atlas size agreeing.
 */
#include "platform/render/sprite_atlas.h"

#include <gtest/gtest.h>

namespace platform::render {
namespace {

const char* const kGameSprites[] = {"panel", "button", "button_pressed", "circle", "lock", "check", "star",
                                    "star_empty", "pause", "play", "restart", "home", "next", "seatbelt",
                                    "wheel", "gas", "brake", "arrow_left", "arrow_right", "arrow_up",
                                    "arrow_down", "map", "gear", "sound", "close", "coin", "trophy", "car", "cone",
                                    "arrows", "tilt"};

class SpriteAtlasTest : public ::testing::Test {
 protected:
  static const SpriteAtlas& atlas() {
    static const SpriteAtlas built(64);
    return built;
  }

  struct Coverage {
    int opaque = 0;
    int partial = 0;  // anti-aliased edge pixels
    int total = 0;
  };

  static Coverage coverageOf(const SpriteFrame& frame) {
    Coverage c;
    // uvMin times the atlas size is a whole pixel number up to float error. Adding 0.5 before the
    // cut to int rounds it, so 127.9999 gives 128 and not 127.
    const int left = int(frame.uvMin.x * float(atlas().width()) + 0.5f);
    const int top = int(frame.uvMin.y * float(atlas().height()) + 0.5f);
    for (int y = top; y < top + frame.pixelSize; ++y) {
      for (int x = left; x < left + frame.pixelSize; ++x) {
        const std::uint8_t alpha = atlas().premultipliedRgba()[(std::size_t(y) * std::size_t(atlas().width()) + std::size_t(x)) * 4 + 3];
        c.opaque += alpha == 255;
        c.partial += alpha > 0 && alpha < 255;
      }
    }
    c.total = frame.pixelSize * frame.pixelSize;
    return c;
  }
};

TEST_F(SpriteAtlasTest, HasEverySpriteTheGameNames) {
  for (const char* name : kGameSprites) EXPECT_NE(atlas().find(name), nullptr) << name;
  // Equal counts make the list above complete: a sprite added to the atlas but not to the list
  // fails here.
  EXPECT_EQ(atlas().frames().size(), std::size(kGameSprites));
  EXPECT_EQ(atlas().find("Panel"), nullptr);
}

TEST_F(SpriteAtlasTest, EverySpriteHasASolidBodyAndSmoothEdges) {
  for (const SpriteFrame& frame : atlas().frames()) {
    const Coverage c = coverageOf(frame);
    EXPECT_GT(c.opaque, c.total / 10) << frame.name << " is nearly empty";
    EXPECT_LT(c.opaque, c.total * 9 / 10) << frame.name << " fills its whole square";
    EXPECT_GT(c.partial, frame.pixelSize) << frame.name << " has stepped edges";
  }
}

TEST_F(SpriteAtlasTest, PixelsArePremultiplied) {
  const auto& rgba = atlas().premultipliedRgba();
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    // A premultiplied channel is colour times alpha, so it cannot exceed alpha. ASSERT stops at
    // the first bad pixel instead of reporting thousands.
    ASSERT_LE(rgba[i], rgba[i + 3]);
    ASSERT_LE(rgba[i + 1], rgba[i + 3]);
    ASSERT_LE(rgba[i + 2], rgba[i + 3]);
  }
}

TEST_F(SpriteAtlasTest, OnlyPanelsAndButtonsStretchBySlices) {
  for (const SpriteFrame& frame : atlas().frames()) {
    const bool sliced = frame.name == "panel" || frame.name == "button" || frame.name == "button_pressed";
    EXPECT_EQ(frame.sliceInset > 0.0f, sliced) << frame.name;
    EXPECT_LT(frame.sliceInset, 0.5f) << frame.name;
  }
}

}  // namespace
}  // namespace platform::render
