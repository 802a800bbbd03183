// links: sd_app_types sd_scenefile sd_log nlohmann_json::nlohmann_json
// Cars through the components, on the sandbox's loop with all its scenery (kerbs, trees,
// buildings, the gate):
//   - one fixed step (every behaviour's FixedUpdate, then the physics step and its contact
//     callbacks) with the player's car on the autopilot and ten AI cars lapping;
//   - whole headless frames of the sandbox as shipped, reported as game seconds per wall
//     second.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app/program.h"
#include "platform/core/core.h"
#include "platform/log/log.h"
#include "platform/scenefile/scenefile.h"
#include "platform/vehicle/vehicle.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Engine;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kExtraAiCars = 9;  // the sandbox has one of its own

fs::path assets() {
  const char* root = std::getenv("SD_ASSETS");
  // Next to this file's folder in the source tree, unless told otherwise.
  return root && *root ? fs::path(root) : fs::path(__FILE__).parent_path().parent_path() / "assets";
}

void prepareEngine() {
  static bool once = false;
  if (!once) {
    platform::setLogEcho(false);
    app::registerAllTypes();
    platform::setAssetRoot(assets());
    once = true;
  }
  Engine::instance().reset();
  Engine::instance().scenes().setBuilder(platform::sceneFileBuilder());
}

// The sandbox with nine more AI cars spread round its loop, each heading for the waypoint
// after the one it stands on.
fs::path crowdedSandbox() {
  std::ifstream in(assets() / "scenes" / "sandbox.json");
  json scene = json::parse(in);
  json* loop = nullptr;
  for (json& object : scene["objects"]) {
    if (object["name"] == "Loop") loop = &object;
  }
  const json& waypoints = (*loop)["children"];
  const json route = (*loop)["components"][0]["waypoints"];
  const int count = static_cast<int>(waypoints.size());
  for (int i = 0; i < kExtraAiCars; ++i) {
    const int at = (4 + i * count / (kExtraAiCars + 1)) % count;
    const json& here = waypoints[static_cast<std::size_t>(at)]["position"];
    const json& next = waypoints[static_cast<std::size_t>((at + 1) % count)]["position"];
    const double dx = next[0].get<double>() - here[0].get<double>();
    const double dz = next[2].get<double>() - here[2].get<double>();
    const double yaw = std::atan2(-dx, -dz) * 180.0 / 3.14159265358979;
    scene["objects"].push_back({{"name", "Opponent" + std::to_string(i + 1)},
                                {"prefab", i % 2 ? "car_white" : "car_blue"},
                                {"position", here},
                                {"rotation", {0, yaw, 0}},
                                {"components",
                                 {{{"type", "AIDriver"},
                                   {"route", route},
                                   {"loop", true},
                                   {"targetSpeed", 12 + i % 3},
                                   {"nextWaypoint", (at + 1) % count}}}}});
  }
  const fs::path file = fs::temp_directory_path() / "vehicle_bench_sandbox.json";
  std::ofstream(file) << scene.dump();
  return file;
}

platform::Scene* load(const fs::path& file) {
  std::string error;
  if (!Engine::instance().scenes().switchNow(file, "sandbox", error)) {
    std::fprintf(stderr, "vehicle_bench: %s\n", error.c_str());
    return nullptr;
  }
  return Engine::instance().scene();
}

// The player's car on the autopilot, as the console's `autopilot on` puts it.
void autopilot(platform::Scene& scene) {
  platform::GameObject* car = scene.find("/PlayerCar");
  auto* route = scene.find("/Loop")->getComponent<platform::Route>();
  car->getComponent<platform::CarController>()->playerControlled = false;
  auto& driver = car->addComponent<platform::AIDriver>();
  driver.route = route->waypoints;
  driver.loop = true;
  driver.targetSpeed = route->targetSpeed;
  driver.restartFromNearest();
}

void BM_FixedStep_PlayerAndTenAiCars(benchmark::State& state) {
  prepareEngine();
  const fs::path file = crowdedSandbox();
  platform::Scene* scene = load(file);
  fs::remove(file);
  if (!scene) {
    state.SkipWithError("the sandbox did not load");
    return;
  }
  autopilot(*scene);
  for (int i = 0; i < 300; ++i) Engine::instance().runFrame(kFrame);  // under way
  for (auto _ : state) {
    scene->runFixedUpdate();
    scene->runSystemsFixedStep();
  }
  state.SetItemsProcessed(state.iterations());
  Engine::instance().reset();
}
BENCHMARK(BM_FixedStep_PlayerAndTenAiCars)->Unit(benchmark::kMicrosecond);

void BM_HeadlessSandbox_GameSecondsPerWallSecond(benchmark::State& state) {
  prepareEngine();
  platform::Scene* scene = load(assets() / "scenes" / "sandbox.json");
  if (!scene) {
    state.SkipWithError("the sandbox did not load");
    return;
  }
  constexpr int kFramesPerIteration = 60;
  for (auto _ : state) {
    for (int i = 0; i < kFramesPerIteration; ++i) Engine::instance().runFrame(kFrame);
  }
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFramesPerIteration * kFrame, benchmark::Counter::kIsRate);
  Engine::instance().reset();
}
BENCHMARK(BM_HeadlessSandbox_GameSecondsPerWallSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
