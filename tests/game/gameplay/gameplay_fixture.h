#pragma once
// What every gameplay test stands on: a fresh engine with headless services (counted
// adverts, a device, a settings store on a temporary file, an audio backend that records
// what played, in order), the game's statics back at their process-start values, and a
// build list whose scenes are built empty, so that loads can be watched switching (the
// frame waits for background loads, as headless runs do, so a switch's frame is fixed).
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "game/game_types.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/timer.h"
#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "game/menus/scene_loader.h"
#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_backend.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "support/world.h"

namespace gameplay_testing {

// Records every clip started, in order; voices play until paused or stopped.
class RecordingAudio : public platform::audio::AudioBackend {
 public:
  platform::audio::VoiceId play(std::string_view clip, bool, float, float) override {
    played.emplace_back(clip);
    playing_.insert(++lastVoice_);
    return lastVoice_;
  }
  void stop(platform::audio::VoiceId voice) override { playing_.erase(voice); }
  void pause(platform::audio::VoiceId voice) override { playing_.erase(voice); }
  void resume(platform::audio::VoiceId voice) override { playing_.insert(voice); }
  bool isPlaying(platform::audio::VoiceId voice) const override { return playing_.count(voice) > 0; }
  void setPitch(platform::audio::VoiceId, float) override {}
  void setMasterVolume(float volume) override { master_ = volume; }
  float masterVolume() const override { return master_; }
  void update(double) override {}
  std::vector<std::string> clipNames() const override { return {}; }

  std::vector<std::string> played;

 private:
  std::set<platform::audio::VoiceId> playing_;
  platform::audio::VoiceId lastVoice_ = 0;
  float master_ = 1.f;
};

inline void resetGameStatics() {
  game::MainMenu::ModeNo = 0;
  game::Level_Selection::LevelNO = 0;
  game::Level_Selection::parkinglevel = 0;
  game::Level_Selection::ProParking = 0;
  game::Level_Selection::Racinglvl = 0;
  game::GameManager::mnger = nullptr;
  game::GameManager::clickCounter = 0;
  game::Timer::time = nullptr;
  game::Timer::timerIsRunning = false;
  platform::ControlSchemes::select(platform::ControlScheme::Wheel);
  platform::AudioListener::setVolume(1.f);
}

class GameplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setLogEcho(false);
    platform::Registry& registry = platform::Registry::instance();
    game::registerGameTypes(registry);
    platform::registerWidgetTypes(registry);
    platform::registerAudioTypes(registry);

    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string fileName = std::string(test->test_suite_name()) + "." + test->name() + ".db";
    std::replace(fileName.begin(), fileName.end(), '/', '_');
    // The process id keeps two test runs of other build trees at the same time apart.
    storeFile_ = std::filesystem::temp_directory_path() /
                 ("siren-drive-gameplay-tests-" + std::to_string(::getpid())) / fileName;
    removeStoreFiles();
    store = std::make_unique<platform::SettingsStore>(storeFile_);

    platform::Services& services = platform::services();
    services.setAds(&ads);
    services.setDevice(&device);
    services.setSettings(store.get());
    services.setAudio(&audio);

    resetGameStatics();
    platform::SceneManager& scenes = platform::Engine::instance().scenes();
    scenes.setBuildList({"splash", "MainMenu", "gameplay"});
    scenes.setWaitForLoads(true);
    scenes.setBuilder([](const std::filesystem::path&, const std::string& name, platform::LoadProgress&,
                         std::string&) { return std::make_unique<platform::Scene>(name); });
    platform::takeLogLines();
  }

  void TearDown() override {
    platform::Engine::instance().scenes().unload();
    platform::Engine::instance().scenes().setWaitForLoads(false);
    platform::services().reset();
    resetGameStatics();
    store.reset();
    removeStoreFiles();
  }

  std::uint64_t switches() const { return platform::Engine::instance().scenes().switchCount(); }
  std::string sceneName() const { return world.scene() ? world.scene()->name() : std::string(); }
  // Runs frames until a scene switch has happened (a background load finishing).
  bool framesUntilSwitch(std::uint64_t switchesBefore, int maxFrames = 10) {
    for (int n = 0; n < maxFrames && switches() == switchesBefore; ++n) world.frames(1);
    return switches() > switchesBefore;
  }
  static bool logHas(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  testing_support::World world;
  platform::HouseAds ads;  // present, so it is asked for what the game wants
  platform::HeadlessDevice device;
  RecordingAudio audio;
  std::unique_ptr<platform::SettingsStore> store;

 private:
  void removeStoreFiles() {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::filesystem::remove(storeFile_.string() + suffix, ignored);
    }
    std::filesystem::remove(storeFile_.parent_path(), ignored);  // only once it is empty
  }
  std::filesystem::path storeFile_;
};

}  // namespace gameplay_testing
