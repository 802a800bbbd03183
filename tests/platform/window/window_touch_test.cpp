// The console's `touch` in the window: a tap at a point of the 1280x720 reference layout
// goes through the window's own fingers and adverts, at the window's scale, so a resized
// window still hits what is drawn there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/window_game.h"
#include "platform/ads/ads.h"
#include "platform/assets/assets.h"
#include "platform/audio/clip_synth.h"
#include "platform/audio/silent_backend.h"
#include "platform/device/device.h"
#include "platform/render/scene_components.h"
#include "platform/ui/widgets.h"
#include "support/world.h"

namespace {

using platform::GameObject;
using platform::Output;

class WindowTouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (const char* assets = std::getenv("SD_ASSETS")) platform::setAssetRoot(assets);
    platform::Registry& registry = platform::Registry::instance();
    platform::registerWidgetTypes(registry);
    platform::registerRenderComponentTypes(registry);
    scene = &world.emptyScene("window");
    std::string error;
    game = app::WindowGame::open(ads, &device, audio, error);
    ASSERT_NE(game, nullptr) << error;
    game->attach();
    taps = std::make_unique<app::ScreenTaps>(game->uiInput(), &game->adsView());
    app::addTouchCommands(console, *taps, [this] { return game->canvasFit(); });
  }
  void TearDown() override {
    taps.reset();
    game.reset();
  }

  // A square widget centred at a point of the reference layout (from the top-left).
  GameObject& widgetAt(const std::string& name, float x, float y, float size) {
    GameObject& object = scene->createObject(name);
    auto& rect = object.addComponent<platform::UIRect>();
    rect.anchor = {x / 1280.f, 1.f - y / 720.f, 0.f};
    rect.size = {size, size, 0.f};
    object.addComponent<platform::Image>();
    return object;
  }
  Output run(const std::string& line) {
    Output out;
    EXPECT_TRUE(console.execute(line, out)) << line;
    return out;
  }

  testing_support::World world;
  platform::Scene* scene = nullptr;
  platform::HouseAds ads;
  platform::HeadlessDevice device;
  platform::audio::ClipSynth clips;
  platform::audio::SilentBackend audio{clips};
  std::unique_ptr<app::WindowGame> game;
  std::unique_ptr<app::ScreenTaps> taps;
  platform::Console console;
};

TEST_F(WindowTouchTest, ATouchTapsTheWindowsButtonAndACoverOverItTakesTheTap) {
  platform::Button& button = widgetAt("Button", 640, 360, 100.f).addComponent<platform::Button>();
  game->runFrame();
  EXPECT_EQ(run("touch 640 360"), Output{"/Button"});
  EXPECT_EQ(button.taps(), 1);
  GameObject& cover = widgetAt("Cover", 640, 360, 2000.f);
  game->runFrame();
  EXPECT_EQ(run("touch 640 360"), Output{"/Cover"});
  EXPECT_EQ(button.taps(), 1) << "the button under the cover does not fire";
  cover.setActive(false);
  EXPECT_EQ(run("touch 20 700"), Output{"nothing"});
}

}  // namespace
