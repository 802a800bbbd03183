#pragma once
// What the menu tests share: a fresh engine with the menu's services (house adverts, a
// headless device, a settings store in a scratch folder), the shipped build list with a
// builder that makes empty scenes, and the process-wide values the menu touches put back
// to a new player's.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "game/game_types.h"
#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/scenefile/scenefile.h"
#include "platform/store/store.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "support/world.h"

namespace menu_test {

// The source assets: ctest names them in SD_ASSETS.
inline std::filesystem::path sourceAssets() {
  if (const char* env = std::getenv("SD_ASSETS"); env && *env) return env;
  return SD_TEST_ASSETS;
}

// A scene the builder made, recognisable by its one object named after it.
inline std::unique_ptr<platform::Scene> markedScene(const std::string& name) {
  auto scene = std::make_unique<platform::Scene>(name);
  scene->createObject(name + "Marker");
  return scene;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Registry& registry = platform::Registry::instance();
    platform::registerWidgetTypes(registry);
    platform::registerControlTypes(registry);  // the settings mark the scheme in effect
    platform::registerAudioTypes(registry);
    game::registerGameTypes(registry);

    scratch = std::filesystem::temp_directory_path() / ("sd_menus_" + std::to_string(::getpid()) + "_" + testName());
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    store = std::make_unique<platform::SettingsStore>(scratch / "settings.sqlite");

    platform::Services& services = platform::services();
    services.setSettings(store.get());
    services.setDevice(&device);
    services.setAds(&houseAds);
    services.setAudio(nullptr);

    platform::SceneManager& scenes = platform::Engine::instance().scenes();
    scenes.setBuildList({"splash", "MainMenu", "gameplay"});
    scenes.setBuilder([](const std::filesystem::path&, const std::string& name, platform::LoadProgress&,
                         std::string&) { return markedScene(name); });
    // An asynchronous switch then lands on the same frame however fast the loader thread is.
    scenes.setWaitForLoads(true);
    platform::setAssetRoot(sourceAssets());

    game::MainMenu::ModeNo = 0;
    game::Level_Selection::LevelNO = 0;
    game::Level_Selection::parkinglevel = 0;
    game::Level_Selection::ProParking = 0;
    game::Level_Selection::Racinglvl = 0;
    platform::AudioListener::setVolume(1.f);
    platform::ControlSchemes::select(platform::ControlScheme::Wheel);
    platform::setLogEcho(false);
    platform::takeLogLines();
  }

  void TearDown() override {
    platform::Engine::instance().reset();
    platform::Engine::instance().scenes().setWaitForLoads(false);
    platform::services().reset();
    store.reset();
    std::filesystem::remove_all(scratch);
  }

  // Parameterised tests carry '/' in their names.
  static std::string testName() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    return name;
  }

  void useNoAds() { platform::services().setAds(&noAds); }
  const platform::AdCounts& adCounts() const { return platform::services().ads().counts(); }

  // Writes a file under the scratch folder, making its folders.
  void writeFile(const std::filesystem::path& relative, const std::string& text) const {
    const std::filesystem::path file = scratch / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  // Runs frames until the current scene is `name` (an asynchronous load takes a few).
  bool runUntilScene(const std::string& name, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (world.scene() && world.scene()->name() == name) return true;
      world.frames(1);
    }
    return world.scene() && world.scene()->name() == name;
  }

  // Calls an operation by its registered name, as a button or the console would.
  static void callOperation(platform::Behaviour& target, const std::string& operation, int arg = 0) {
    const platform::Binding binding{&target, operation, arg, {}};
    ASSERT_TRUE(binding.invoke()) << target.type().name << " has no operation " << operation;
  }

  testing_support::World world;
  std::filesystem::path scratch;
  std::unique_ptr<platform::SettingsStore> store;
  platform::HeadlessDevice device;
  platform::HouseAds houseAds;
  platform::NoAds noAds;
};

}  // namespace menu_test
