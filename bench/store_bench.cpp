// links: sd_store
// What one settings write (committed and synced) and one read cost, on a store in the system's
// temporary folder. Writes are dominated by the fsync of the log, so they depend on the disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/log/log.h"
#include "platform/store/store.h"

namespace {

// A folder of its own for each run, removed afterwards.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sd_store_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path file() const { return path_ / "settings.db"; }

 private:
  std::filesystem::path path_;
};

// About as many keys as the game keeps: stars, best times and options for forty levels.
void fillLikeTheGame(platform::SettingsStore& store) {
  for (int level = 0; level < 40; ++level) {
    store.setInt("level_" + std::to_string(level) + "_stars", 3);
    store.setFloat("level_" + std::to_string(level) + "_best_time", 61.5f);
  }
}

void BM_SetIntCommitted(benchmark::State& state) {
  BenchFolder folder;
  platform::SettingsStore store(folder.file());
  fillLikeTheGame(store);
  int value = 0;
  for (auto _ : state) store.setInt("coins", ++value);
  if (store.getInt("coins") != value) state.SkipWithError("the last write did not land");
}
BENCHMARK(BM_SetIntCommitted)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
  BenchFolder folder;
  platform::SettingsStore store(folder.file());
  fillLikeTheGame(store);
  store.setInt("coins", 250);
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt("coins"));
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

void BM_GetIntAbsent(benchmark::State& state) {
  BenchFolder folder;
  platform::SettingsStore store(folder.file());
  fillLikeTheGame(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt("never_written"));
}
BENCHMARK(BM_GetIntAbsent)->Unit(benchmark::kMicrosecond);

void BM_OpenExistingStore(benchmark::State& state) {
  BenchFolder folder;
  {
    platform::SettingsStore store(folder.file());
    fillLikeTheGame(store);
  }
  for (auto _ : state) {
    const platform::SettingsStore store(folder.file());
    benchmark::DoNotOptimize(store.has("coins"));
  }
}
BENCHMARK(BM_OpenExistingStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
