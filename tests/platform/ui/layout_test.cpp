// Where widgets land: anchors, pivots and offsets in reference pixels, stretch, the scale to
// the window and the order widgets are drawn and hit in.
#include "ui_scene.h"

namespace ui_testing {
namespace {

using platform::render::Rect;
using platform::ui::CanvasFit;

// Compares field by field with a hundredth of a pixel of slack, since the scaled values are
// floats. A failure is reported inside this helper, so a table-driven caller needs its own trace
// to show which case broke.
void expectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f);
  EXPECT_NEAR(actual.y, expected.y, 0.01f);
  EXPECT_NEAR(actual.width, expected.width, 0.01f);
  EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

TEST(CanvasFitTest, ScalesUniformlySoTheWholeCanvasFits) {
  struct Case {
    float width, height, scale;
  };
  // The scale is the smaller of width / 1280 and height / 720. For 1920x720 that is min(1.5, 1) =
  // 1, and for 640x720 it is min(0.5, 1) = 0.5. The empty window must give 0.
  const Case cases[] = {
      {1280, 720, 1.0f},   // the reference itself
      {2560, 1440, 2.0f},  // the same shape, bigger
      {1920, 720, 1.0f},   // wider: the height decides
      {1280, 1024, 1.0f},  // taller: the width decides
      {640, 720, 0.5f},
      {0, 0, 0.0f},  // a minimised window
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(CanvasFit::forWindow(c.width, c.height).scale, c.scale) << c.width << "x" << c.height;
  }
}

TEST(CanvasFitTest, TheCanvasIsCentredAndPointsConvertBothWays) {
  const CanvasFit fit = CanvasFit::forWindow(1920, 720);
  // At scale 1 the canvas is 1280 wide in a 1920 window, so the spare 640 splits into 320 on each
  // side.
  expectRect(fit.canvasRect(), {320, 0, 1280, 720});
  const CanvasFit big = CanvasFit::forWindow(2560, 1440);
  // Scale 2 turns x = 100 into 200. The y axis flips as well: 50 up from the bottom is 100 window
  // pixels, so y is 1440 - 100 = 1340 from the top.
  const glm::vec2 window = big.toWindow({100, 50});  // reference y runs up from the bottom
  EXPECT_FLOAT_EQ(window.x, 200.0f);
  EXPECT_FLOAT_EQ(window.y, 1440.0f - 100.0f);
  const glm::vec2 back = big.toReference(window);
  EXPECT_FLOAT_EQ(back.x, 100.0f);
  EXPECT_FLOAT_EQ(back.y, 50.0f);
}

TEST(LayoutRectTest, AnchorPivotAndOffsetPlaceTheRectangle) {
  struct Case {
    const char* what;
    Vec3 anchor, pivot, offset, size;
    Rect expected;  // window pixels, from the top-left
  };
  const Rect parent{0, 0, 1280, 720};
  // The anchor picks a point of the parent, the offset moves it with y up, and the pivot is the
  // point of the widget that lands there. Centred: the point is (640, 360), and half of 100 taken
  // off each way gives (590, 310). Pivot at the top: the widget's top edge lies 12 below the
  // window's, and x is 640 - 210 = 430. The negative width counts as 0, so x stays at 640 instead
  // of shifting by half of -10.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, 0}, {100, 100, 0}, {590, 310, 100, 100}},
      {"bottom-left corner, offset up and right",
       {0, 0, 0}, {0, 0, 0}, {36, 30, 0}, {250, 250, 0}, {36, 720 - 30 - 250, 250, 250}},
      {"top-right corner", {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {100, 50, 0}, {1180, 0, 100, 50}},
      {"pivot at the top, anchored to the top edge", {0.5f, 1, 0}, {0.5f, 1, 0}, {0, -12, 0}, {420, 64, 0},
       {430, 12, 420, 64}},
      {"centre pivot on a corner anchor", {1, 0, 0}, {0.5f, 0.5f, 0}, {0, 0, 0}, {40, 20, 0}, {1260, 710, 40, 20}},
      {"a negative size is no size", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, 0}, {-10, 20, 0}, {640, 350, 0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::UIRect rect;
    rect.anchor = c.anchor;
    rect.pivot = c.pivot;
    rect.offset = c.offset;
    rect.size = c.size;
    expectRect(platform::ui::layoutRect(rect, parent, 1.0f), c.expected);
  }
}

TEST(LayoutRectTest, OffsetsAndSizesScaleWithTheWindowAndStretchFillsTheParent) {
  platform::UIRect rect;
  rect.anchor = {0, 0, 0};
  rect.pivot = {0, 0, 0};
  rect.offset = {36, 30, 0};
  rect.size = {250, 250, 0};
  // Offset and size both double: the left edge is at 72, the bottom edge 60 above the window's,
  // and the top at 1440 - 60 - 500 = 880.
  expectRect(platform::ui::layoutRect(rect, {0, 0, 2560, 1440}, 2.0f), {72, 1440 - 60 - 500, 500, 500});
  // The anchor, pivot, offset and size set above stay in place, and stretch must override them
  // all. The parent below is away from the origin, so its position has to be taken over along with
  // its size.
  rect.stretch = true;
  expectRect(platform::ui::layoutRect(rect, {10, 20, 300, 200}, 2.0f), {10, 20, 300, 200});
}

class UiLayoutTest : public UiSceneTest {};

TEST_F(UiLayoutTest, ChildrenLayOutAgainstTheirParentAndPlainObjectsPassItOn) {
  GameObject& panel = widget("Panel", {0.5f, 0.5f, 0}, {400, 200, 0});
  // With no rectangle of its own, the group gets no node, and its children are placed against the
  // nearest ancestor that has one.
  GameObject& group = scene->createObject("Group", &panel.transform());  // no UIRect
  GameObject& corner = widget("Corner", {1, 1, 0}, {50, 50, 0}, {0, 0, 0}, &group, {1, 1, 0});
  GameObject& fill = stretched("Fill", &panel);
  build();
  expectRect(layout.find(panel.id())->rect, {440, 260, 400, 200});
  // The panel spans x 440 to 840 with its top at 260, so a 50-pixel widget pinned to its top-right
  // corner starts at 840 - 50 = 790.
  expectRect(layout.find(corner.id())->rect, {790, 260, 50, 50});
  expectRect(layout.find(fill.id())->rect, {440, 260, 400, 200});
  EXPECT_EQ(layout.find(group.id()), nullptr);
  // The parent is held as an index into the node list and skips the group, naming the panel.
  EXPECT_EQ(layout.find(corner.id())->parent, layout.indexOf(panel.id()));
}

TEST_F(UiLayoutTest, OnAWiderScreenCornersFollowTheScreenAndTheCentreStays) {
  GameObject& wheel = widget("Wheel", {0, 0, 0}, {250, 250, 0}, {36, 30, 0}, nullptr, {0, 0, 0});
  GameObject& pause = widget("Pause", {1, 1, 0}, {80, 80, 0}, {-20, -20, 0}, nullptr, {1, 1, 0});
  GameObject& title = widget("Title", {0.5f, 0.5f, 0}, {600, 100, 0});
  fit = CanvasFit::forWindow(2340, 1080);  // a 19.5:9 phone: scale 1.5
  build();
  // The height decides the scale: 1080 / 720 = 1.5, less than 2340 / 1280. Root widgets anchor to
  // the whole window and not to the centred 1920-pixel canvas, so the wheel's left edge is 36 *
  // 1.5 = 54 from the window's own edge.
  expectRect(layout.find(wheel.id())->rect, {54, 1080 - 45 - 375, 375, 375});
  expectRect(layout.find(pause.id())->rect, {2340 - 30 - 120, 30, 120, 120});
  expectRect(layout.find(title.id())->rect, {1170 - 450, 540 - 75, 900, 150});
}

TEST_F(UiLayoutTest, HiddenObjectsAreLeftOutAndOrderIsDepthFirst) {
  GameObject& first = stretched("First");
  GameObject& firstChild = stretched("FirstChild", &first);
  GameObject& second = stretched("Second");
  GameObject& hidden = stretched("Hidden");
  // Active itself, but it must drop out along with its inactive parent.
  stretched("UnderHidden", &hidden);
  hidden.setActive(false);
  build();
  // An assertion that stops the test, because the lines below index three nodes. A parent comes
  // before its children, and a child before its parent's next sibling.
  ASSERT_EQ(layout.nodes().size(), 3u);
  EXPECT_EQ(layout.nodes()[0].object, &first);
  EXPECT_EQ(layout.nodes()[1].object, &firstChild);
  EXPECT_EQ(layout.nodes()[2].object, &second);
}

TEST_F(UiLayoutTest, DisabledComponentsAreNotPartOfTheWidget) {
  GameObject& icon = widget("Icon", {0.5f, 0.5f, 0}, {10, 10, 0});
  auto& image = icon.addComponent<platform::Image>();
  build();
  EXPECT_EQ(layout.find(icon.id())->image, &image);
  // The layout is a snapshot, so the change shows only after another build. The node itself
  // remains, as the rectangle is still enabled; just its image pointer becomes null.
  image.setEnabled(false);
  build();
  EXPECT_EQ(layout.find(icon.id())->image, nullptr);
}

// The layout remembers which trees hold no UI (the 3D world) between builds: every change
// that can bring UI into such a tree must be seen.
TEST_F(UiLayoutTest, ATreeWithoutUiIsLookedAtAgainWhenUiComesIntoIt) {
  GameObject& world = scene->createObject("World");
  GameObject& street = scene->createObject("Street", &world.transform());
  GameObject& panel = widget("Panel", {0.5f, 0.5f, 0}, {100, 100, 0});
  // This build lets the layout see World without any UI. Without it there would be nothing
  // remembered for the next step to overturn.
  build();
  ASSERT_EQ(layout.nodes().size(), 1u);

  // Added to a child and not to the root, so a check of the root's own components would miss it.
  street.addComponent<platform::UIRect>().stretch = true;  // a component added
  build();
  EXPECT_NE(layout.find(street.id()), nullptr);

  GameObject& park = scene->createObject("Park");
  // Park has to be built once while empty, before the sign appears under it.
  build();
  GameObject& sign = scene->createObject("Sign", &park.transform());  // an object created
  sign.addComponent<platform::UIRect>();
  build();
  EXPECT_NE(layout.find(sign.id()), nullptr);

  GameObject& square = scene->createObject("Square");
  build();
  // The panel was a root until now, and it moves into a tree already seen to hold no UI.
  panel.transform().setParent(&square.transform());  // a widget moved in
  build();
  EXPECT_NE(layout.find(panel.id()), nullptr);
  // Street, Sign and Panel: the moved panel is counted once, and the plain roots add no nodes.
  EXPECT_EQ(layout.nodes().size(), 3u);
}

}  // namespace
}  // namespace ui_testing
