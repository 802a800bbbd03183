/*
 * Draws small scenes in a real GL context and judges them by the pixels read back and by the
 * renderer's own counters. The fixture gives each test a new Renderer on the window that GlTest
 * supplies. A frame usually runs as beginFrame, setCamera, submissions, endFrame, and nothing is
 * read until endFrame has returned. Row 0 of the pixels is the top of the picture. Where lighting
 * or blending decides a colour, the checks ask for dominance or a range, not an exact value.
 */
#include "platform/render/renderer.h"

#include <cctype>

#include <glm/gtc/matrix_transform.hpp>

#include "gl_session.h"

namespace platform::render {
namespace {

using testing::GlTest;
using testing::kTestHeight;
using testing::kTestWidth;
using testing::Pixel;

const glm::vec4 kRed{0.9f, 0.1f, 0.1f, 1.0f};
const glm::vec4 kGreen{0.1f, 0.85f, 0.15f, 1.0f};

// The scale acts first, about the mesh's own origin, and the translation after it. Swapping the
// two would scale the position as well.
glm::mat4 placed(glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f)) {
  return glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
}

// The camera of most tests: at z = 5, looking down -Z at the origin.
Camera frontCamera() { return Camera::lookingAt({0, 0, 5}, {0, 0, 0}); }

class RendererTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be checked here
    // before a renderer is created.
    if (IsSkipped()) return;
    std::string error;
    renderer = Renderer::create(error);
    ASSERT_NE(renderer, nullptr) << error;
  }

  void beginFullFrame() {
    renderer->beginFrame(window().fullViewport());
    renderer->setCamera(frontCamera());
  }

  std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, RedBoxInFrontCoversTheCentreWhileCornersShowSky) {
  beginFullFrame();
  renderer->submit(MeshKind::Box, placed({0, 0, 0}, glm::vec3(2.0f)), kRed);
  renderer->endFrame();
  const auto rgba = frame();

  EXPECT_PRED1(testing::redDominant, at(rgba, kTestWidth / 2, kTestHeight / 2));
  for (const auto& [x, y] : {std::pair{0, 0}, {kTestWidth - 1, 0}, {0, kTestHeight - 1}, {kTestWidth - 1, kTestHeight - 1}}) {
    EXPECT_PRED1(testing::looksLikeSky, at(rgba, x, y)) << "corner " << x << "," << y;
  }
  EXPECT_EQ(renderer->drawCount(), 1);
  // Six faces of two triangles each.
  EXPECT_EQ(renderer->triangleCount(), 12);
}

TEST_F(RendererTest, SkyIsLighterAtTheHorizonThanOverhead) {
  // The view is pitched up by atan(0.6), about 31 degrees, so the bottom row looks nearer the
  // horizon and the top row nearer the zenith.
  Camera camera = Camera::lookingAt({0, 0, 0}, {0, 0.6f, -1});
  renderer->beginFrame(window().fullViewport());
  renderer->setCamera(camera);
  renderer->endFrame();
  const auto rgba = frame();
  const Pixel top = at(rgba, kTestWidth / 2, 0);
  const Pixel bottom = at(rgba, kTestWidth / 2, kTestHeight - 1);
  EXPECT_LT(top.r + top.g, bottom.r + bottom.g);
}

struct CullCase {
  const char* what;
  glm::vec3 position;
  float size;
  bool drawn;
};

class CullingTest : public RendererTest, public ::testing::WithParamInterface<CullCase> {};

// A culled box still counts as submitted, so the counters tell a box that was rejected from one
// that never arrived.
TEST_P(CullingTest, OnlyWhatCanBeSeenIsDrawn) {
  const CullCase& c = GetParam();
  beginFullFrame();
  renderer->submit(MeshKind::Box, placed(c.position, glm::vec3(c.size)), kRed);
  renderer->endFrame();
  EXPECT_EQ(renderer->stats().submitted, 1);
  EXPECT_EQ(renderer->stats().culled, c.drawn ? 0 : 1);
  EXPECT_EQ(renderer->drawCount(), c.drawn ? 1 : 0);
  if (!c.drawn) {
    EXPECT_PRED1(testing::looksLikeSky, at(frame(), kTestWidth / 2, kTestHeight / 2));
  }
}

// The camera stands at z = 5 and looks down -Z, so the box at z = 10 is behind it and the one at x
// = 60 lies about 85 degrees off the axis. The last row guards against culling by the centre
// alone: a box 12 wide at x = 9 starts at x = 3, and its far face, 11 units ahead, begins about 15
// degrees off the axis.
INSTANTIATE_TEST_SUITE_P(Boxes, CullingTest,
                         ::testing::Values(CullCase{"in front", {0, 0, 0}, 1.0f, true},
                                           CullCase{"behind the camera", {0, 0, 10}, 1.0f, false},
                                           CullCase{"far off to the side", {60, 0, 0}, 1.0f, false},
                                           CullCase{"beyond the far plane", {0, 0, -1200}, 1.0f, false},
                                           CullCase{"big, centred off screen, reaching in", {9, 0, 0}, 12.0f, true}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           // Test names may hold only letters, digits and underscores, so "in
                           // front" becomes in_front. The cast is needed because isalnum is
                           // undefined for negative values.
                           for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The sky is left out only where a level floor hides it: whatever the floor's size, the
// camera's height and roll, no pixel is left as it was before the frame.
struct SkyOverFloorCase {
  const char* what;
  float floorWidth;
  glm::vec3 eye;
  glm::vec3 target;
  float rollDegrees;
};

class SkyOverFloorTest : public RendererTest, public ::testing::WithParamInterface<SkyOverFloorCase> {};

// The first frame fills the window with magenta and the second draws floor and sky over it. A
// pixel that is still pure magenta afterwards was touched by neither.
TEST_P(SkyOverFloorTest, EveryPixelShowsTheFloorOrTheSky) {
  const SkyOverFloorCase& c = GetParam();
  const glm::vec4 magenta{1, 0, 1, 1};
  PassOptions before;
  before.drawSky = false;
  before.clearColour = magenta;
  renderer->beginFrame(window().fullViewport(), before);
  renderer->endFrame();

  Camera camera = Camera::lookingAt(c.eye, c.target);
  // Multiplying on the right rolls the camera about its own forward axis, -Z in camera space, so
  // it still looks at the target.
  camera.rotation = camera.rotation * glm::angleAxis(glm::radians(c.rollDegrees), glm::vec3(0, 0, -1));
  renderer->beginFrame(window().fullViewport());
  renderer->setCamera(camera);
  renderer->submit(MeshKind::Box, placed({0, -0.1f, 0}, {c.floorWidth, 0.2f, c.floorWidth}), kGreen);
  renderer->endFrame();
  const auto rgba = frame();
  int left = 0;
  for (int y = 0; y < kTestHeight; ++y) {
    for (int x = 0; x < kTestWidth; ++x) {
      const Pixel p = at(rgba, x, y);
      if (p.r == 255 && p.g == 0 && p.b == 255) ++left;
    }
  }
  EXPECT_EQ(left, 0);
}

// The narrow floor ends 20 units ahead and 2 below the eye, so its edge is about 6 degrees under
// the horizon and the band between needs sky. In the last row the eye at x = 2490 is only 10 units
// from the edge at 2500, about 17 degrees down.
INSTANTIATE_TEST_SUITE_P(
    Floors, SkyOverFloorTest,
    ::testing::Values(SkyOverFloorCase{"wide floor, looking a little down", 5000, {0, 2, 0}, {0, 1.5f, -10}, 0},
                      SkyOverFloorCase{"narrow floor, its edge below the horizon", 40, {0, 2, 0}, {0, 1.5f, -10}, 0},
                      SkyOverFloorCase{"wide floor, camera rolled", 5000, {0, 2, 0}, {0, 1.5f, -10}, 35},
                      SkyOverFloorCase{"wide floor, camera rolled on its side", 5000, {0, 2, 0}, {0, 2, -10}, 90},
                      SkyOverFloorCase{"wide floor, looking up", 5000, {0, 2, 0}, {0, 6, -10}, 0},
                      SkyOverFloorCase{"wide floor, looking straight down", 5000, {0, 30, 0}, {0, 0, -0.01f}, 0},
                      SkyOverFloorCase{"just above the floor, looking down", 5000, {0, 0.25f, 0}, {0, 0, -0.3f}, 0},
                      SkyOverFloorCase{"near the floor's edge", 5000, {2490, 3, 0}, {2600, 2, 0}, 0}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Colour has to travel with each instance: one colour for the whole draw would make both boxes
// alike.
TEST_F(RendererTest, EachSubmissionKeepsItsOwnColourInOneBatch) {
  beginFullFrame();
  renderer->submit(MeshKind::Box, placed({-1.2f, 0, 0}), kRed);
  renderer->submit(MeshKind::Box, placed({1.2f, 0, 0}), kGreen);
  renderer->endFrame();
  const auto rgba = frame();
  const int y = kTestHeight / 2;
  EXPECT_PRED1(testing::redDominant, at(rgba, kTestWidth / 2 - 50, y));
  EXPECT_PRED1(testing::greenDominant, at(rgba, kTestWidth / 2 + 50, y));
  EXPECT_EQ(renderer->drawCount(), 1) << "two boxes are one instanced draw";
}

TEST_F(RendererTest, DrawCallsGrowWithMeshKindsNotWithSubmissions) {
  beginFullFrame();
  for (int i = 0; i < 40; ++i) {
    // Eight columns and five rows, so i = 13 gives (1.5, -1, -4). The whole grid must fit in view
    // for the culled count to be zero.
    const glm::vec3 position(float(i % 8) - 3.5f, float(i / 8) - 2.0f, -4.0f);
    renderer->submit(i % 2 == 0 ? MeshKind::Sphere : MeshKind::Cylinder, placed(position, glm::vec3(0.5f)), kGreen);
  }
  renderer->endFrame();
  EXPECT_EQ(renderer->stats().culled, 0);
  EXPECT_EQ(renderer->drawCount(), 2);
}

TEST_F(RendererTest, UnlitColourIsDrawnAsGiven) {
  const glm::vec4 amber{1.0f, 0.6f, 0.0f, 1.0f};
  beginFullFrame();
  renderer->submit(MeshKind::Sphere, placed({0, 0, 0}, glm::vec3(2.0f)), amber, Shading::Unlit);
  renderer->endFrame();
  const Pixel p = at(frame(), kTestWidth / 2, kTestHeight / 2);
  EXPECT_NEAR(p.r, 255, 2);
  // 0.6 of 255 is 153, so no lighting has changed it.
  EXPECT_NEAR(p.g, 153, 2);
  EXPECT_NEAR(p.b, 0, 2);
}

TEST_F(RendererTest, SeeThroughBoxLetsTheSkyShowThrough) {
  beginFullFrame();
  renderer->submit(MeshKind::Box, placed({0, 0, 0}, glm::vec3(2.0f)), glm::vec4(1.0f, 0.0f, 0.0f, 0.5f), Shading::Unlit);
  renderer->endFrame();
  const Pixel p = at(frame(), kTestWidth / 2, kTestHeight / 2);
  // The box adds about 128 to red, so passing 150 needs some of the sky's red too. Its own blue is
  // zero, so the blue is the sky's.
  EXPECT_GT(p.r, 150);
  EXPECT_GT(p.b, 60) << "the sky behind is blended in";
  EXPECT_LT(p.b, 200);
}

TEST_F(RendererTest, BlobShadowDarkensTheGroundUnderIt) {
  renderer->beginFrame(window().fullViewport());
  renderer->setCamera(Camera::lookingAt({0, 6, 6}, {0, 0, 0}));
  renderer->submit(MeshKind::Plane, placed({0, 0, 0}, glm::vec3(20.0f, 1.0f, 20.0f)), glm::vec4(0.6f, 0.6f, 0.6f, 1));
  renderer->submitBlobShadow({0, 0, 0}, 1.5f, 0.6f);
  renderer->endFrame();
  const auto rgba = frame();
  const Pixel under = at(rgba, kTestWidth / 2, kTestHeight / 2);
  const Pixel aside = at(rgba, kTestWidth / 2 + 120, kTestHeight / 2);
  EXPECT_LT(under.r + under.g + under.b, aside.r + aside.g + aside.b - 90);
  EXPECT_EQ(renderer->drawCount(), 2) << "the plane, and all shadows in one draw";
}

// Floors are drawn after what stands on them and highest first; the picture must not care.
TEST_F(RendererTest, RoadOnTheGroundAndACarOnTheRoadShowOverIt) {
  renderer->beginFrame(window().fullViewport());
  renderer->setCamera(Camera::lookingAt({0, 3, 8}, {0, 0, 0}));
  const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f};
  // The ground's top is at y = 0, the road fills 0 to 0.02 and the car 0.02 to 1.02. They are
  // submitted lowest first, the reverse of the drawing order.
  renderer->submit(MeshKind::Box, placed({0, -0.5f, 0}, glm::vec3(200.0f, 1.0f, 200.0f)), kGreen, Shading::Unlit);
  renderer->submit(MeshKind::Box, placed({0, 0.01f, 0}, glm::vec3(4.0f, 0.02f, 200.0f)), grey, Shading::Unlit);
  renderer->submit(MeshKind::Box, placed({0, 0.52f, 0}, glm::vec3(1.0f)), kRed);
  renderer->endFrame();
  const auto rgba = frame();
  EXPECT_PRED1(testing::redDominant, at(rgba, kTestWidth / 2, kTestHeight / 2)) << "the car";
  const Pixel road = at(rgba, kTestWidth / 2, kTestHeight - 4);
  // Grey has equal red and green, while the ground's green exceeds its red by about 190 of 255.
  EXPECT_NEAR(road.r, road.g, 8) << "the road, not the ground under it";
  EXPECT_PRED1(testing::greenDominant, at(rgba, 4, kTestHeight - 4)) << "the ground beside the road";
}

TEST_F(RendererTest, SecondPassDrawsOnlyInItsCorner) {
  beginFullFrame();
  renderer->endFrame();

  // A minimap in the top-right quarter, with its own backdrop and camera.
  const Viewport corner{kTestWidth / 2, 0, kTestWidth / 2, kTestHeight / 2};
  PassOptions minimap;
  minimap.drawSky = false;
  minimap.clearColour = glm::vec4(0.1f, 0.1f, 0.1f, 1.0f);
  renderer->beginFrame(corner, minimap);
  renderer->setCamera(frontCamera());
  renderer->submit(MeshKind::Box, placed({0, 0, 0}, glm::vec3(2.0f)), kRed);
  renderer->endFrame();

  const auto rgba = frame();
  EXPECT_PRED1(testing::redDominant, at(rgba, kTestWidth * 3 / 4, kTestHeight / 4)) << "box in the corner's centre";
  const Pixel backdrop = at(rgba, kTestWidth - 3, 2);
  // 0.1 of 255 is about 26, so the three channels sum to about 78.
  EXPECT_LT(backdrop.r + backdrop.g + backdrop.b, 90) << "the corner's own clear";
  EXPECT_PRED1(testing::looksLikeSky, at(rgba, kTestWidth / 2 - 3, 2)) << "just left of the corner";
  EXPECT_PRED1(testing::looksLikeSky, at(rgba, kTestWidth - 3, kTestHeight / 2 + 3)) << "just below the corner";
  EXPECT_PRED1(testing::looksLikeSky, at(rgba, kTestWidth / 2, kTestHeight / 2)) << "the first pass's centre";
}

TEST_F(RendererTest, ShadersAlsoBuildAsOpenGlEs) {
  if (!window().supportsEsShaders()) GTEST_SKIP() << "this GL cannot compile GLSL ES 3.00";
  std::string error;
  EXPECT_NE(Renderer::create(error, ShaderDialect::Es300), nullptr) << error;
}

}  // namespace
}  // namespace platform::render
