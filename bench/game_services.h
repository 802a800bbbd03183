#pragma once
// What a benchmark of the real game scenes needs before it loads one: every game type
// registered, the assets found, and the services a headless run has (a store of its own
// per process, no adverts, a headless device). Made once, on first use.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/program.h"
#include "platform/ads/ads.h"
#include "platform/core/core.h"
#include "platform/device/device.h"
#include "platform/store/store.h"

namespace bench_support {

inline std::filesystem::path assetFolder() {
  if (const char* env = std::getenv("SD_ASSETS"); env && *env) return env;
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
}

struct GameServices {
  explicit GameServices(const std::string& benchName)
      : store(std::filesystem::temp_directory_path() /
              ("sd_" + benchName + "_" + std::to_string(::getpid()) + ".sqlite")) {
    app::registerAllTypes();
    platform::setAssetRoot(assetFolder());
    platform::services().setSettings(&store);
    platform::services().setAds(&ads);
    platform::services().setDevice(&device);
  }
  platform::SettingsStore store;
  platform::NoAds ads;
  platform::HeadlessDevice device;
};

}  // namespace bench_support
