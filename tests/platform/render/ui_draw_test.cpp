/*
 * Draws UI text, sprites and rectangles over a black frame and judges them from the pixels read
 * back. The fixture makes a UiDraw and a Renderer, which only supplies that black frame. A test
 * usually calls beginUi, draws, calls end and then reads the frame; inkOf reduces the picture to a
 * count and a bounding box of the pixels that are not black. Positions are in pixels from the top
 * left, so a rectangle passed to UiDraw can be compared directly with the ink.
 */
#include "platform/render/ui_draw.h"

#include <algorithm>

#include "gl_session.h"
#include "platform/render/renderer.h"

namespace platform::render {
namespace {

using testing::GlTest;
using testing::kTestHeight;
using testing::kTestWidth;
using testing::Pixel;

const glm::vec4 kBackdrop{0.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

bool isBackdrop(Pixel p) { return p.r + p.g + p.b < 12; }

struct Ink {
  int count = 0;
  // The bounds start inverted so that the first ink pixel sets all four. With no ink they still
  // pass inside() for an ordinary rectangle, so tests pair it with a check of count.
  int left = kTestWidth, top = kTestHeight, right = -1, bottom = -1;

  bool inside(const Rect& r, float slack) const {
    // right and bottom are the last inked pixels, hence the strict comparison: with no slack, a
    // rectangle at x = 100 and 80 wide allows pixel 179 but not 180.
    return left >= r.x - slack && top >= r.y - slack && right < r.x + r.width + slack && bottom < r.y + r.height + slack;
  }
};

class UiDrawTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    std::string error;
    renderer = Renderer::create(error);
    ASSERT_NE(renderer, nullptr) << error;
    ui = UiDraw::create(UiFonts{}, error);
    ASSERT_NE(ui, nullptr) << error;
  }

  // A black frame to draw the UI on, so anything drawn stands out.
  void beginUi() {
    PassOptions black;
    black.drawSky = false;
    black.clearColour = kBackdrop;
    renderer->beginFrame(window().fullViewport(), black);
    renderer->endFrame();
    // The UI is left open: the caller draws and must call end before reading the frame.
    ui->begin(window().fullViewport());
  }

  Ink inkOf(const std::vector<std::uint8_t>& rgba) {
    Ink ink;
    for (int y = 0; y < kTestHeight; ++y) {
      for (int x = 0; x < kTestWidth; ++x) {
        if (isBackdrop(at(rgba, x, y))) continue;
        ink.count += 1;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
    return ink;
  }

  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiDraw> ui;
};

TEST_F(UiDrawTest, TextInksOnlyInsideItsMeasuredBox) {
  ASSERT_TRUE(ui->textAvailable()) << "DejaVu Sans is installed by scripts/setup";
  beginUi();
  const glm::vec2 position{30, 40};
  const glm::vec2 size = ui->measureText("Siren Drive 42", 28);
  ui->drawText("Siren Drive 42", position, 28, kWhite);
  ui->end();
  const Ink ink = inkOf(frame());
  EXPECT_GT(ink.count, 200);
  EXPECT_TRUE(ink.inside({position.x, position.y, size.x, size.y}, 1.0f))
      << "ink " << ink.left << "," << ink.top << " to " << ink.right << "," << ink.bottom << " outside box at "
      << position.x << "," << position.y << " of " << size.x << "x" << size.y;
  EXPECT_EQ(ui->drawCount(), 1);
}

class TextAlignTest : public UiDrawTest, public ::testing::WithParamInterface<TextAlign> {};

TEST_P(TextAlignTest, AnchorPlacesTheTextBox) {
  beginUi();
  const glm::vec2 anchor{kTestWidth / 2.0f, kTestHeight / 2.0f};
  const glm::vec2 size = ui->measureText("Level 10", 24, FontWeight::Bold);
  // The expected box comes from alignedRect and the measured size, so measuring, aligning and
  // drawing must all agree.
  const Rect box = alignedRect(anchor, size, GetParam());
  ui->drawText("Level 10", anchor, 24, kWhite, GetParam(), FontWeight::Bold);
  ui->end();
  const Ink ink = inkOf(frame());
  EXPECT_GT(ink.count, 100);
  EXPECT_TRUE(ink.inside(box, 1.5f));
  EXPECT_GT(ink.right - ink.left, size.x * 0.8f) << "the ink spans most of the box";
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignTest,
                         ::testing::Values(TextAlign::TopLeft, TextAlign::Top, TextAlign::Center, TextAlign::Right,
                                           TextAlign::BottomRight));

TEST_F(UiDrawTest, MeasuresLinesAndWidths) {
  const glm::vec2 one = ui->measureText("W", 20);
  const glm::vec2 two = ui->measureText("WW", 20);
  const glm::vec2 lines = ui->measureText("WW\nW", 20);
  EXPECT_NEAR(two.x, 2 * one.x, 1.0f);
  // The width is that of the widest line, so the shorter second line does not change it.
  EXPECT_EQ(lines.x, two.x);
  EXPECT_GT(lines.y, 1.8f * one.y);
  EXPECT_GT(ui->measureText("W", 40).x, 1.8f * one.x);
  EXPECT_EQ(ui->measureText("", 20), glm::vec2(0.0f));
}

TEST_F(UiDrawTest, BrokenUtf8DrawsWithoutFailing) {
  beginUi();
  // The bytes ff and fe never occur in UTF-8, and e2 82 is a three-byte character cut off by the
  // end of the string.
  ui->drawText("ok \xff\xfe \xe2\x82", {10, 10}, 20, kWhite);
  ui->end();
  EXPECT_GT(inkOf(frame()).count, 20);
}

TEST_F(UiDrawTest, SpriteDrawsTintedInsideItsRectangle) {
  beginUi();
  const Rect rect{100, 60, 80, 80};
  EXPECT_TRUE(ui->drawSprite("circle", rect, glm::vec4(1.0f, 0.2f, 0.2f, 1.0f)));
  ui->end();
  const auto rgba = frame();
  EXPECT_PRED1(testing::redDominant, at(rgba, 140, 100));
  const Ink ink = inkOf(rgba);
  EXPECT_TRUE(ink.inside(rect, 0.0f));
  // A disc of 90% of the width covers about 64% of its square.
  EXPECT_GT(ink.count, int(0.58f * rect.width * rect.height));
  // Of 6400 pixels the disc should ink about 4070; the limits are about 3712 and 4480.
  EXPECT_LT(ink.count, int(0.70f * rect.width * rect.height));
}

TEST_F(UiDrawTest, RotatingASpriteTurnsItClockwise) {
  const Rect rect{120, 80, 80, 80};
  beginUi();
  ui->drawSprite("arrow_up", rect, kWhite, 90.0f);
  ui->end();
  const auto turned = frame();
  beginUi();
  ui->drawSprite("arrow_right", rect, kWhite);
  ui->end();
  const auto right = frame();
  int differing = 0;
  for (int y = 80; y < 160; ++y) {
    // Compares only where there is ink, not its colour. The limit of 80 in 6400 pixels leaves room
    // for edges that rotation smooths differently.
    for (int x = 120; x < 200; ++x) differing += isBackdrop(at(turned, x, y)) != isBackdrop(at(right, x, y));
  }
  EXPECT_LT(differing, 80) << "an up arrow turned a quarter clockwise points right";
}

TEST_F(UiDrawTest, UnknownSpriteDrawsNothing) {
  beginUi();
  EXPECT_FALSE(ui->drawSprite("no_such_sprite", {10, 10, 50, 50}));
  ui->end();
  EXPECT_EQ(inkOf(frame()).count, 0);
}

TEST_F(UiDrawTest, RoundedRectHasRoundCornersAndAnInnerBorder) {
  beginUi();
  const Rect rect{60, 40, 200, 120};
  ui->fillRoundedRect(rect, 30, glm::vec4(0.1f, 0.3f, 1.0f, 1.0f), 6, glm::vec4(1, 1, 1, 1));
  ui->end();
  const auto rgba = frame();
  // This pixel's centre is 2.5 from both edges. The corner's arc is centred at (90, 70), about 39
  // pixels away, which is beyond the radius of 30.
  EXPECT_TRUE(isBackdrop(at(rgba, 62, 42))) << "the corner is cut round";
  // Two pixels below the top edge, well within the 6-pixel border.
  const Pixel edge = at(rgba, 160, 42);
  EXPECT_GT(edge.r, 200) << "the border is inside the top edge";
  const Pixel middle = at(rgba, 160, 100);
  EXPECT_GT(middle.b, middle.r + 100);
  EXPECT_TRUE(isBackdrop(at(rgba, 160, 38))) << "nothing above the rectangle";
}

// Each look has its own program: a run of quads of one look, in drawing order, is one draw.
TEST_F(UiDrawTest, EachRunOfOneLookIsOneDrawCall) {
  beginUi();
  ui->drawSprite("panel", {10, 10, 300, 200});
  ui->fillRoundedRect({20, 20, 100, 40}, 10, glm::vec4(0.2f, 0.6f, 1, 1));
  ui->drawText("Play", {70, 40}, 20, kWhite, TextAlign::Center, FontWeight::Bold);
  ui->drawSprite("button", {140, 20, 120, 50}, glm::vec4(0.3f, 0.8f, 0.4f, 1));
  ui->drawSprite("wheel", {40, 90, 90, 90}, kWhite, 30.0f);
  ui->end();
  EXPECT_EQ(ui->drawCount(), 4) << "panel; rectangle; text; button and wheel";
}

TEST_F(UiDrawTest, OpaqueBackdropOverTheWholeScreenHidesWhatCameBefore) {
  beginUi();
  ui->fillRoundedRect({10, 10, 100, 100}, 0, kWhite);
  const glm::vec4 navy{0.1f, 0.2f, 0.4f, 1.0f};
  ui->fillRoundedRect({0, 0, float(kTestWidth), float(kTestHeight)}, 0, navy);
  ui->fillRoundedRect({150, 10, 60, 60}, 0, kWhite);
  ui->end();
  const auto rgba = frame();
  for (const auto& [x, y] : {std::pair{50, 50}, {0, 0}, {kTestWidth - 1, kTestHeight - 1}}) {
    const Pixel p = at(rgba, x, y);
    // The channels are 0.1, 0.2 and 0.4 of 255, with 25.5 rounded up to 26.
    EXPECT_EQ(p.r, 26) << x << "," << y;
    EXPECT_EQ(p.g, 51) << x << "," << y;
    EXPECT_EQ(p.b, 102) << x << "," << y;
  }
  EXPECT_GT(at(rgba, 180, 40).r, 250) << "what comes after the backdrop is drawn over it";
  // Of the three rectangles only the last is counted: the covered white one and the full-screen
  // backdrop itself do not become quads.
  EXPECT_EQ(ui->quadCount(), 1);
}

TEST_F(UiDrawTest, StretchedButtonKeepsItsCornersRound) {
  beginUi();
  // The target is 280 by 60, so stretching the picture as a whole would draw the corners out
  // nearly five times wider than high. Slices keep them round.
  const Rect wide{20, 80, 280, 60};
  ui->drawSprite("button", wide, kWhite);
  ui->end();
  const auto rgba = frame();
  EXPECT_TRUE(isBackdrop(at(rgba, 21, 81))) << "top-left corner stays round";
  EXPECT_FALSE(isBackdrop(at(rgba, 160, 84))) << "top edge is straight and filled";
  EXPECT_FALSE(isBackdrop(at(rgba, 24, 110))) << "left edge is straight and filled";
}

TEST_F(UiDrawTest, MissingFontSkipsTextButDrawsTheRest) {
  UiFonts missing;
  // Only the regular path is replaced, so the bold font still loads: a missing file costs its own
  // weight, not the whole of UiDraw.
  missing.regularPath = "/nonexistent/Font.ttf";
  std::string error;
  auto uiWithoutFont = UiDraw::create(missing, error);
  ASSERT_NE(uiWithoutFont, nullptr) << error;
  EXPECT_FALSE(uiWithoutFont->textAvailable(FontWeight::Regular));
  EXPECT_TRUE(uiWithoutFont->textAvailable(FontWeight::Bold));
  EXPECT_EQ(uiWithoutFont->measureText("hello", 20), glm::vec2(0.0f));
  // This pair only clears the window to black, and the fixture's UiDraw is ended before the other
  // one begins.
  beginUi();
  ui->end();
  uiWithoutFont->begin(window().fullViewport());
  uiWithoutFont->drawText("hello", {10, 10}, 20, kWhite);
  uiWithoutFont->drawSprite("check", {10, 10, 40, 40});
  uiWithoutFont->end();
  // Since the text is skipped, this ink is the sprite's.
  EXPECT_GT(inkOf(frame()).count, 100);
}

TEST_F(UiDrawTest, ShadersAlsoBuildAsOpenGlEs) {
  if (!window().supportsEsShaders()) GTEST_SKIP() << "this GL cannot compile GLSL ES 3.00";
  std::string error;
  EXPECT_NE(UiDraw::create(UiFonts{}, error, ShaderDialect::Es300), nullptr) << error;
}

}  // namespace
}  // namespace platform::render
