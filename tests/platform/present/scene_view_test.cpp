// The scene view's reading of the scene: the light from the Environment, the cameras'
// viewports measured from the bottom-left, which camera draws the screen, what is left out.
#include "platform/render/scene_view.h"

#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "present_scene.h"

namespace present_testing {
namespace {

using platform::render::Viewport;

TEST(CameraViewportTest, TheViewportIsMeasuredFromTheBottomLeft) {
  struct Case {
    const char* what;
    platform::Vec3 origin, size;
    Viewport expected;  // window pixels from the top-left
  };
  const Viewport screen{0, 0, 1280, 720};
  const Case cases[] = {
      {"the whole screen", {0, 0, 0}, {1, 1, 0}, {0, 0, 1280, 720}},
      {"a map in the top-right corner", {0.75f, 0.7f, 0}, {0.25f, 0.3f, 0}, {960, 0, 320, 216}},
      {"a map in the bottom-left corner", {0, 0, 0}, {0.25f, 0.25f, 0}, {0, 540, 320, 180}},
      {"a size past the edge is cut at it", {0.5f, 0.5f, 0}, {0.8f, 0.8f, 0}, {640, 0, 640, 360}},
      {"nothing wide is nothing", {0.2f, 0.2f, 0}, {0, 0.5f, 0}, {256, 216, 0, 360}},
  };
  testing_support::World world;
  // This test does not use the fixture, so it registers the one component type it needs itself.
  platform::Registry::instance().add<platform::Camera>("Camera");
  platform::Scene& scene = world.emptyScene();
  auto& camera = scene.createObject("Cam").addComponent<platform::Camera>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera.viewportOrigin = c.origin;
    camera.viewportSize = c.size;
    const Viewport v = platform::render::cameraViewport(camera, screen);
    EXPECT_EQ(v.x, c.expected.x);
    EXPECT_EQ(v.y, c.expected.y);
    EXPECT_EQ(v.width, c.expected.width);
    EXPECT_EQ(v.height, c.expected.height);
  }
}

TEST(LightingForTest, OneAmbientLightsFromAboveAndBelowAndTheSunIsHalved) {
  platform::Environment environment;
  environment.ambient = {0.4f, 0.5f, 0.6f, 1.f};
  environment.sunColor = {1.f, 0.8f, 0.6f, 1.f};
  environment.sunDirection = {0.f, -2.f, 0.f};
  environment.skyTop = {0.1f, 0.2f, 0.3f, 1.f};
  environment.fogStart = 50.f;
  environment.fogEnd = 20.f;  // before its start: kept just past it
  const platform::render::Lighting lighting = platform::render::lightingFor(environment);
  // The environment has a single ambient colour, and both the sky and the ground side are expected
  // to carry it unchanged.
  EXPECT_EQ(lighting.ambientSkyColour, glm::vec3(0.4f, 0.5f, 0.6f));
  EXPECT_EQ(lighting.ambientGroundColour, glm::vec3(0.4f, 0.5f, 0.6f));
  EXPECT_EQ(lighting.sunColour, glm::vec3(0.5f, 0.4f, 0.3f));
  // A direction of length 2 comes back with length 1.
  EXPECT_EQ(lighting.sunDirection, glm::vec3(0.f, -1.f, 0.f));
  EXPECT_EQ(lighting.skyTopColour, glm::vec3(0.1f, 0.2f, 0.3f));
  EXPECT_FLOAT_EQ(lighting.fogStart, 50.f);
  EXPECT_GT(lighting.fogEnd, lighting.fogStart);
  environment.sunDirection = {0.f, 0.f, 0.f};  // no direction: the renderer's own sun
  // A zero vector cannot be normalised, so the expected value is taken from a default Lighting and
  // follows it if that default changes.
  EXPECT_EQ(platform::render::lightingFor(environment).sunDirection, platform::render::Lighting{}.sunDirection);
}

// Adds a renderer and a scene view to the shared window. The window belongs to a static in
// sharedWindow(), so it outlives the renderer that each test creates.
class SceneViewTest : public PresentSceneTest {
 protected:
  void SetUp() override {
    PresentSceneTest::SetUp();
    win = window();
    // The failure recorded by window() is not fatal, so gtest still runs the test body. That is
    // why each test here begins by checking win. A failed ASSERT on the renderer below is fatal
    // and keeps the body from running.
    if (!win) return;
    std::string error;
    renderer = platform::render::Renderer::create(error);
    ASSERT_NE(renderer, nullptr) << error;
  }
  // Draws the whole scene and reads the window back, so view.stats() afterwards describes the
  // latest call.
  std::vector<std::uint8_t> draw() {
    view.draw(*scene, *renderer, win->fullViewport());
    return win->readPixels();
  }
  platform::render::Window* win = nullptr;
  std::unique_ptr<platform::render::Renderer> renderer;
  platform::render::SceneView view;
};

TEST_F(SceneViewTest, WithoutACameraTheScreenIsSky) {
  if (!win) return;
  // The box is there to show that a mesh is not drawn when no camera looks at it; the sky still
  // counts as one pass.
  mesh("Box", "box", {0, 0, -5}, {3, 3, 3}, {1, 0, 0, 1});
  const auto frame = draw();
  EXPECT_TRUE(skyLike(at(frame, 0.5f, 0.5f)));
  EXPECT_EQ(view.stats().passes, 1);
  EXPECT_EQ(view.stats().drawCalls, 0);
}

// Both cameras stand at the origin and look opposite ways, so the colour in the middle tells which
// of them drew the screen.
TEST_F(SceneViewTest, TheHighestDepthCameraDrawsAndHiddenOrDisabledMeshesDoNot) {
  if (!win) return;
  mesh("RedAhead", "box", {0, 0, -6}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  mesh("BlueBehind", "box", {0, 0, 6}, {2, 2, 2}, {0.1f, 0.1f, 0.9f, 1});
  camera("LooksAhead", {0, 0, 0}, {0, 0, 0}, 1.f);
  platform::Camera& behind = camera("LooksBehind", {0, 0, 0}, {0, 180, 0}, 0.f);
  EXPECT_TRUE(redDominant(at(draw(), 0.5f, 0.5f)));
  // Depth 2 now beats the 1 of LooksAhead, so the view turns to the blue box.
  behind.depth = 2.f;
  EXPECT_TRUE(blueDominant(at(draw(), 0.5f, 0.5f)));
  scene->find("/BlueBehind")->getComponent<platform::MeshRenderer>()->setEnabled(false);
  EXPECT_TRUE(skyLike(at(draw(), 0.5f, 0.5f)));
  // With this camera's object inactive, LooksAhead draws again. Its red box is hidden too, so sky
  // in the middle shows that an inactive object's mesh is left out, just as the disabled renderer
  // was.
  behind.gameObject().setActive(false);
  scene->find("/RedAhead")->setActive(false);
  EXPECT_TRUE(skyLike(at(draw(), 0.5f, 0.5f)));
  EXPECT_EQ(view.stats().meshes, 0);
}

TEST_F(SceneViewTest, AnOverlayCameraDrawsIntoItsCornerOverThePicture) {
  if (!win) return;
  mesh("Red", "box", {0, 0, -6}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  camera("Main", {0, 0, 0}, {0, 0, 0}, 0.f);
  // Pitched -90 degrees from a height of 30, the camera looks straight down on the box, which
  // therefore lands in the centre of the map at (0.75, 0.25) of the window.
  platform::Camera& map = camera("Map", {0, 30, -6}, {-90, 0, 0}, 5.f);
  map.overlay = true;
  map.orthographic = true;
  map.orthographicSize = 3.f;
  map.viewportOrigin = {0.5f, 0.5f, 0};  // the top-right quarter
  map.viewportSize = {0.5f, 0.5f, 0};
  const auto frame = draw();
  EXPECT_TRUE(redDominant(at(frame, 0.75f, 0.25f))) << "the box seen from above, in the map's middle";
  // This point is just inside the map's top-left corner, away from the box.
  const Pixel backdrop = at(frame, 0.52f, 0.05f);
  EXPECT_NEAR(backdrop.g, int(platform::render::kOverlayBackdrop.g * 255.f), 3) << "the map's backdrop, not sky";
  // The map's lower edge is at 0.5, so 0.55 is just below it, in the main camera's picture.
  EXPECT_TRUE(redDominant(at(frame, 0.5f, 0.55f))) << "the main picture still below it";
  EXPECT_EQ(view.stats().passes, 2);
  ASSERT_EQ(view.overlayViewports().size(), 1u);
  EXPECT_EQ(view.overlayViewports()[0].x, kWidth / 2);
  EXPECT_EQ(view.overlayViewports()[0].y, 0);
}

// At a lower internal render scale the main picture is drawn smaller and stretched into
// place: the same things in the same places; the map in its corner keeps its own pixels.
TEST_F(SceneViewTest, ARenderScaleStretchesTheSamePictureIntoPlace) {
  if (!win) return;
  mesh("Red", "box", {-1.5f, 0, -6}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  mesh("Green", "box", {1.5f, 0, -6}, {2, 2, 2}, {0.1f, 0.8f, 0.1f, 1});
  camera("Main", {0, 0, 0}, {0, 0, 0}, 0.f);
  platform::Camera& map = camera("Map", {-1.5f, 30, -6}, {-90, 0, 0}, 5.f);
  map.overlay = true;
  map.orthographic = true;
  map.orthographicSize = 1.f;
  map.viewportOrigin = {0.75f, 0.75f, 0};  // the top-right corner
  map.viewportSize = {0.25f, 0.25f, 0};
  // The last scale, 0, is below the smallest one allowed. The check on renderScale() expects it to
  // be raised to at least 0.25, so the picture can still be drawn.
  for (float scale : {1.f, 0.5f, 0.25f, 0.f}) {
    SCOPED_TRACE(scale);
    view.setRenderScale(scale);
    EXPECT_GE(view.renderScale(), 0.25f);
    const auto frame = draw();
    EXPECT_TRUE(redDominant(at(frame, 0.35f, 0.5f)));
    const Pixel right = at(frame, 0.65f, 0.5f);
    EXPECT_TRUE(right.g > right.r + 40 && right.g > right.b + 40) << "green on the right";
    EXPECT_TRUE(skyLike(at(frame, 0.5f, 0.1f)));
    // The centre of the corner viewport, where the map camera looks down on the red box from the
    // same x of -1.5.
    EXPECT_TRUE(redDominant(at(frame, 0.875f, 0.125f))) << "the map, over the stretched picture";
    EXPECT_EQ(view.stats().passes, 2);
  }
  view.setRenderScale(1.f);
}

TEST_F(SceneViewTest, UnlitMeshesShowTheirOwnColourAndShadowsDarkenTheGround) {
  if (!win) return;
  mesh("Ground", "plane", {0, 0, 0}, {100, 1, 100}, {0.6f, 0.6f, 0.6f, 1});
  platform::MeshRenderer& lamp = mesh("Lamp", "box", {-1.5f, 1, -4}, {1, 1, 1}, {1, 0.5f, 0.25f, 1});
  lamp.unlit = true;
  // The sphere is flattened to a height of 0.2, so it hides little of the ground beneath it.
  platform::MeshRenderer& caster = mesh("Caster", "sphere", {1.5f, 1, -4}, {1.5f, 0.2f, 1.5f}, {1, 1, 1, 1});
  camera("Main", {0, 3, 2}, {-30, 0, 0}, 0.f);
  // This frame is drawn before castShadow is set and serves as the baseline for the shaded one.
  const auto plain = draw();
  const Pixel lampPixel = at(plain, 0.38f, 0.32f);
  // The colour (1, 0.5, 0.25) times 255 is about 255, 128 and 64, so any lighting on the lamp
  // would show as a difference.
  EXPECT_NEAR(lampPixel.r, 255, 3);
  EXPECT_NEAR(lampPixel.g, 128, 3);
  EXPECT_NEAR(lampPixel.b, 64, 3);
  EXPECT_EQ(view.stats().shadows, 0);
  // The ground right under the caster, which the camera sees below it.
  caster.castShadow = true;
  const auto shaded = draw();
  EXPECT_EQ(view.stats().shadows, 1);
  const Pixel ground = at(plain, 0.61f, 0.46f);
  const Pixel shadow = at(shaded, 0.61f, 0.46f);
  // The same pixel is compared across both frames, and the sum of its channels must drop by more
  // than 30, so a rounding difference cannot pass for a shadow.
  EXPECT_LT(shadow.r + shadow.g + shadow.b, ground.r + ground.g + ground.b - 30) << "the blob darkens the ground";
  EXPECT_EQ(at(shaded, 0.38f, 0.32f).r, lampPixel.r);
}

TEST_F(SceneViewTest, AnUnknownMeshIsLoggedOnceAndSkipped) {
  if (!win) return;
  mesh("Teapot", "teapot", {0, 0, -5}, {1, 1, 1}, {1, 1, 1, 1});
  camera("Main", {0, 0, 0}, {0, 0, 0}, 0.f);
  // Lines logged earlier are taken and dropped, so the count below covers just the two draws.
  platform::takeLogLines();
  draw();
  draw();
  const std::vector<std::string> lines = platform::takeLogLines();
  // Fatal, because lines[0] is read next. One line after two draws shows that the second draw did
  // not repeat the message.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/Teapot"), std::string::npos);
  EXPECT_NE(lines[0].find("teapot"), std::string::npos);
  EXPECT_EQ(view.stats().meshes, 0);
}

}  // namespace
}  // namespace present_testing
