#pragma once
// The game as the program builds it for a headless run, inside a test program: every type,
// the shipped assets and build list, a settings store in a folder of its own, the headless
// services, and a console with the program's commands (`touch` on a 1280x720 screen). The
// fuzzers and the random player run thousands of cases in one process through it.
#include <filesystem>
#include <memory>
#include <string>

#include "app/screen_taps.h"
#include "platform/audio/clip_synth.h"
#include "platform/audio/silent_backend.h"
#include "platform/console/console.h"
#include "platform/device/device.h"
#include "platform/ads/ads.h"
#include "platform/store/store.h"

namespace robust {

// A device whose quit is only counted: a random player that taps "quit" plays on.
class PlayOnDevice : public platform::DeviceService {
 protected:
  void doQuit() override {}
};

// The shipped assets folder: SD_ASSETS when set (ctest sets it), else the source tree's.
std::filesystem::path shippedAssets();

class HeadlessGame {
 public:
  // `dataDir` holds the settings store; `assets` the scenes and prefabs the game reads.
  HeadlessGame(const std::filesystem::path& dataDir, const std::filesystem::path& assets, double frameSeconds = 1.0 / 60.0);
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // Builds and shows a scene at once (a build-list or shipped name), as start-up does.
  bool start(const std::string& sceneName, std::string& error);
  platform::Console& console() { return *console_; }
  platform::SettingsStore& store() { return *store_; }
  PlayOnDevice& device() { return device_; }
  void frame();
  double frameSeconds() const { return frameSeconds_; }

 private:
  double frameSeconds_;
  std::unique_ptr<platform::SettingsStore> store_;
  PlayOnDevice device_;
  platform::NoAds ads_;
  platform::audio::ClipSynth clips_;
  platform::audio::SilentBackend audio_;
  platform::ui::UiInput fingers_;
  app::ScreenTaps taps_;
  std::unique_ptr<platform::Console> console_;
};

// The process's resident memory, in kilobytes.
long residentKilobytes();

// A fresh, empty folder under the system's temp folder; removed by the caller.
std::filesystem::path makeTempFolder(const std::string& prefix);

}  // namespace robust
