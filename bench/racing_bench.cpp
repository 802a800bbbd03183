// links: sd_app_types sd_scenefile sd_store
// The races headless: game seconds per wall second of each race with its field, from the
// start signal on, the player's car on the autopilot along the racing line and the rivals
// racing it (the same 60 s of racing in every level, the finish camera included for the
// short races).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "game/gameplay/game_manager.h"
#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "game/racing/race_start.h"
#include "platform/core/core.h"
#include "platform/scenefile/scenefile.h"
#include "platform/vehicle/vehicle.h"
#include "game_services.h"

namespace {

namespace fs = std::filesystem;
using platform::Engine;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kRacingSeconds = 60.0;

using bench_support::assetFolder;

bench_support::GameServices& services() {
  static bench_support::GameServices s("racing_bench");
  return s;
}

void runFor(double seconds) {
  for (int n = static_cast<int>(seconds / kFrame + 0.5); n > 0; --n) Engine::instance().runFrame(kFrame);
}

// The race of index `k` loaded and started: briefing dismissed, countdown run, the
// autopilot on at the start signal. False when the scene does not load.
bool startRace(int k, std::string& error) {
  Engine::instance().reset();
  game::MainMenu::ModeNo = 3;
  game::Level_Selection::Racinglvl = k;
  platform::SceneFileResult result =
      platform::loadSceneFile(assetFolder() / "scenes" / "gameplay.json", "gameplay");
  if (!result.scene) {
    error = result.error;
    return false;
  }
  Engine::instance().scenes().adopt(std::move(result.scene));
  runFor(2 * kFrame);
  game::GameManager* manager = game::GameManager::mnger;
  if (!manager) {
    error = "no GameManager";
    return false;
  }
  manager->ook();
  const game::RaceStartLevel& level = game::kRaceStartLevels[static_cast<std::size_t>(k)];
  runFor(level.waits[0] + level.waits[1] + level.waits[2] + level.waits[3]);

  platform::Route* line = nullptr;
  for (platform::Transform* child : manager->RacingLevels[static_cast<std::size_t>(k)]->children()) {
    if (auto* route = child->gameObject().getComponent<platform::Route>()) line = route;
  }
  auto* car = manager->cars[1]->gameObject().getComponent<platform::CarController>();
  auto* driver = manager->cars[1]->gameObject().getComponent<platform::AIDriver>();
  if (!line || !car || !driver) {
    error = "race " + std::to_string(k + 1) + " lacks its racing line or the race car its driver";
    return false;
  }
  driver->route = line->waypoints;
  driver->loop = line->loop;
  driver->targetSpeed = line->targetSpeed;
  car->playerControlled = false;
  driver->setEnabled(true);
  driver->restartFromNearest();
  return true;
}

void BM_Race(benchmark::State& state) {
  services();
  const int k = static_cast<int>(state.range(0));
  double simulated = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string error;
    if (!startRace(k, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.ResumeTiming();
    runFor(kRacingSeconds);
    simulated += kRacingSeconds;
  }
  state.counters["game_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  Engine::instance().reset();
}
BENCHMARK(BM_Race)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
