// links: sd_app_types sd_scenefile sd_store
// The level scene headless, as the tests and the autopilot run it: how long the gameplay
// scene takes to load, and how much game time a parking level (with its ambient traffic)
// runs per second of wall time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/scenefile/scenefile.h"
#include "game_services.h"

namespace {

namespace fs = std::filesystem;
using platform::Engine;

using bench_support::assetFolder;

bench_support::GameServices& services() {
  static bench_support::GameServices s("gameplay_bench");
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
