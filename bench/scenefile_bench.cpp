// links: sd_scenefile
// Scene file loading against the object count: a wide scene (many objects side by side) and a
// deep one (each object the child of the last, up to the nesting limit). Both should grow
// linearly: benchmark's complexity fit says so (run with --benchmark_filter=Load).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/scenefile/scenefile.h"

namespace {

namespace fs = std::filesystem;

fs::path writeScene(const std::string& kind, const std::string& objects) {
  const fs::path file = fs::temp_directory_path() / ("sd_scenefile_bench_" + kind + "_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({ "objects": [ )" << objects << " ] }";
  return file;
}

// `count` objects in rows of 50 under one root each: wide, two levels deep.
std::string wideObjects(int count) {
  std::string text;
  for (int row = 0; row * 50 < count; ++row) {
    text += std::string(row ? ", " : "") + R"({ "name": "Row", "children": [)";
    for (int i = row * 50; i < count && i < row * 50 + 50; ++i) {
      text += std::string(i % 50 ? ", " : "") + R"({ "name": "Cone", "position": [1, 0, 2] })";
    }
    text += "] }";
  }
  return text;
}

// `count` objects, each the only child of the one before.
std::string deepObjects(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += R"({ "name": "Link", "children": [)";
  for (int i = 0; i < count; ++i) text += "] }";
  return text;
}

void load(benchmark::State& state, const fs::path& file) {
  for (auto _ : state) {
    platform::SceneFileResult result = platform::loadSceneFile(file, "bench");
    if (!result.scene) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.scene.get());
  }
  state.SetComplexityN(state.range(0));
  fs::remove(file);
}

void BM_LoadWide(benchmark::State& state) { load(state, writeScene("wide", wideObjects(static_cast<int>(state.range(0))))); }
BENCHMARK(BM_LoadWide)->RangeMultiplier(2)->Range(1000, 16000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_LoadDeep(benchmark::State& state) { load(state, writeScene("deep", deepObjects(static_cast<int>(state.range(0))))); }
BENCHMARK(BM_LoadDeep)->DenseRange(15, 60, 15)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
