// links: sd_app_types sd_scenefile sd_store
// The level scene headless, as the tests and the autopilot run it: how long the gameplay
// scene takes to load, and how much game time a parking level (with its ambient traffic)
// runs per second of wall time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/program.h"
#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/device/device.h"
#include "platform/scenefile/scenefile.h"
#include "platform/store/store.h"

namespace {

namespace fs = std::filesystem;
using platform::Engine;

fs::path assetFolder() {
  if (const char* env = std::getenv("SD_ASSETS"); env && *env) return env;
  return fs::path(__FILE__).parent_path().parent_path() / "assets";
}

struct Services {
  Services() : store(fs::temp_directory_path() / ("sd_gameplay_bench_" + std::to_string(::getpid()) + ".sqlite")) {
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

Services& services() {
  static Services s;
  return s;
}

const fs::path gameplayFile() { return assetFolder() / "scenes" / "gameplay.json"; }

void BM_LoadGameplayScene(benchmark::State& state) {
  services();
  for (auto _ : state) {
    platform::SceneFileResult result = platform::loadSceneFile(gameplayFile(), "gameplay");
    if (!result.scene) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    benchmark::DoNotOptimize(result.scene.get());
    state.PauseTiming();
    result.scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMillisecond);

// One 1/60 s frame of parking level 1 with its traffic, the car idling at its start.
void BM_ParkingLevelFrame(benchmark::State& state) {
  services();
  Engine::instance().reset();
  game::MainMenu::ModeNo = 1;
  game::Level_Selection::parkinglevel = static_cast<int>(state.range(0));
  platform::SceneFileResult result = platform::loadSceneFile(gameplayFile(), "gameplay");
  if (!result.scene) {
    state.SkipWithError(result.error.c_str());
    return;
  }
  Engine::instance().scenes().adopt(std::move(result.scene));
  for (int i = 0; i < 120; ++i) Engine::instance().runFrame(1.0 / 60.0);  // settle
  for (auto _ : state) Engine::instance().runFrame(1.0 / 60.0);
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
  Engine::instance().reset();
}
BENCHMARK(BM_ParkingLevelFrame)->Arg(0)->Arg(9)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
