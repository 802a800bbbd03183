// Once a frame like the last has been drawn, the whole picture of the next one (the scene,
// the minimap, the UI laid out and painted, the adverts) allocates nothing: counted by
// replacing the global operator new for this test program.
#include "app/presenter.h"
#include "platform/ads/ads.h"
#include "present_scene.h"
#include "support/allocation_counter.h"

using testing_support::allocationCount;
using testing_support::countingAllocations;

namespace present_testing {
namespace {

// Builds a street with two cameras and a HUD in the fixture's scene. The mix of shapes,
// translucency, shadows and widget kinds lets a single frame cover many drawing paths at once.
class SteadyFrameTest : public PresentSceneTest {
 protected:
  void buildStreet() {
    mesh("Ground", "plane", {0, 0, 0}, {200, 1, 200}, {0.4f, 0.7f, 0.3f, 1});
    // Sixty objects in rows of six: i % 6 picks the column, 3 apart, and the integer division i /
    // 6 picks the row, 4 apart. Object 13 is a cone at x = -5, z = -8. Every seventh is half
    // transparent.
    for (int i = 0; i < 60; ++i) {
      const char* kinds[] = {"box", "cylinder", "sphere", "cone", "capsule"};
      platform::MeshRenderer& m = mesh("Thing" + std::to_string(i), kinds[i % 5],
                                       {float(i % 6) * 3.f - 8.f, 1.f, -float(i / 6) * 4.f}, {1.5f, 2.f, 1.5f},
                                       {0.8f, 0.3f + 0.01f * float(i), 0.2f, i % 7 == 0 ? 0.5f : 1.f});
      m.castShadow = i % 4 == 0;
      m.unlit = i % 9 == 0;
    }
    camera("Main", {0, 4, 8}, {-15, 0, 0}, 0.f);
    // A second camera, high up and pitched straight down. Its rectangle ends at 0.98 across and
    // 0.95 up, so it stays inside the screen, and it accounts for the second pass the test
    // expects.
    platform::Camera& map = camera("Map", {0, 60, -10}, {-90, 0, 0}, 1.f);
    map.overlay = true;
    map.orthographic = true;
    map.viewportOrigin = {0.7f, 0.6f, 0};
    map.viewportSize = {0.28f, 0.35f, 0};
  }
  void buildHud() {
    platform::GameObject& canvas = scene->createObject("Canvas");
    canvas.addComponent<platform::UIRect>().stretch = true;
    // Parents each widget to the canvas and returns it by reference, so the caller can add the
    // components that give it a look.
    const auto widget = [&](const std::string& name, platform::Vec3 anchor, platform::Vec3 size) -> platform::GameObject& {
      platform::GameObject& object = scene->createObject(name, &canvas.transform());
      auto& rect = object.addComponent<platform::UIRect>();
      rect.anchor = anchor;
      rect.size = size;
      return object;
    };
    platform::GameObject& panel = widget("Cash", {0.15f, 0.9f, 0}, {220, 60, 0});
    panel.addComponent<platform::Image>().sprite.name = "panel";
    panel.addComponent<platform::TextLabel>().text = "1,250";
    platform::GameObject& pause = widget("Pause", {0.95f, 0.9f, 0}, {70, 70, 0});
    pause.addComponent<platform::Image>().sprite.name = "button";
    pause.addComponent<platform::Button>();
    platform::GameObject& wheel = widget("Wheel", {0.12f, 0.2f, 0}, {200, 200, 0});
    wheel.addComponent<platform::Image>().sprite.name = "wheel";
    wheel.addComponent<platform::SteeringWheel>().setAngle(30.f);
    platform::GameObject& volume = widget("Volume", {0.5f, 0.1f, 0}, {300, 30, 0});
    volume.addComponent<platform::Slider>().setValueWithoutNotify(0.4f);
    platform::GameObject& plain = widget("Plain", {0.5f, 0.5f, 0}, {100, 40, 0});
    plain.addComponent<platform::Image>();
  }
};

TEST_F(SteadyFrameTest, AFrameLikeTheLastAllocatesNothing) {
  platform::render::Window* win = window();
  if (!win) return;
  std::string error;
  std::unique_ptr<app::Presenter> presenter = app::Presenter::create(error);
  ASSERT_NE(presenter, nullptr) << error;
  buildStreet();
  buildHud();
  platform::HouseAds ads;
  ads.showBannerTopLeft();
  ads.showBannerTopRight();
  ads.requestInterstitial();
  platform::HouseAdLinks links;
  links.games[0].name = "City Bus Driver";
  links.games[1].name = "Coach Bus Highway";
  platform::HouseAdsView adsView(ads, nullptr, links);
  adsView.update(0.0);  // a request from before the view is not shown; ask again
  ads.requestInterstitial();
  const platform::render::Viewport screen = win->fullViewport();
  // Counting is on just around the draw, so scene building and gtest's own allocations stay out of
  // the figure.
  countingAllocations = true;
  presenter->draw(*scene, screen, nullptr, &adsView);
  countingAllocations = false;
  EXPECT_GT(allocationCount.load(), 0) << "the first frame fills its buffers and caches (and the count works)";
  // The card shows once the screen has stood still for a moment.
  for (int frame = 0; frame < 100 && !adsView.cardVisible(); ++frame) {
    // At most 100 steps of 0.02, so the view gets 2.0 of time to bring up the card before the
    // assertion below gives up.
    adsView.update(0.02);
    presenter->draw(*scene, screen, nullptr, &adsView);
  }
  ASSERT_TRUE(adsView.cardVisible());
  // An uncounted frame with the card already up, so the counted one repeats it exactly; no update
  // comes between them.
  presenter->draw(*scene, screen, nullptr, &adsView);
  // The first frame left the count above zero, so it has to be cleared before the measured draw.
  allocationCount = 0;
  countingAllocations = true;
  presenter->draw(*scene, screen, nullptr, &adsView);
  countingAllocations = false;
  EXPECT_EQ(allocationCount.load(), 0);
  // An empty frame would allocate nothing too; these checks prove that both cameras, some meshes
  // and the six UI objects (canvas and five children) were drawn.
  EXPECT_EQ(presenter->stats().scene.passes, 2);
  EXPECT_GT(presenter->stats().scene.drawCalls, 0);
  EXPECT_EQ(presenter->stats().widgets, 6);
}

}  // namespace
}  // namespace present_testing
