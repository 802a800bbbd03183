// The asset service: where assets live and reading them. The root is handed out as a copy
// taken under its lock, so a loader thread that reads it while the main thread moves it
// never sees a path being rewritten.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <type_traits>

#include "platform/assets/assets.h"

namespace {

namespace fs = std::filesystem;

// A reference would outlive the lock that guarded it.
static_assert(!std::is_reference_v<decltype(platform::assetRoot())>, "the asset root is returned by value");

TEST(AssetRoot, ReadersOnOtherThreadsSeeAWholePathWhileItMoves) {
  const fs::path first = fs::temp_directory_path() / std::string(200, 'a');
  const fs::path second = fs::temp_directory_path() / std::string(300, 'b');
  platform::setAssetRoot(first);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const fs::path seen = platform::assetRoot();
      if (seen != first && seen != second) ++torn;
    }
  });
  for (int i = 0; i < 20000; ++i) platform::setAssetRoot(i % 2 ? first : second);
  stop.store(true);
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

TEST(AssetRoot, FindsAndReadsAnAssetUnderTheRoot) {
  const fs::path root = fs::temp_directory_path() / ("sd_assets_" + std::to_string(::getpid()));
  fs::create_directories(root / "settings");
  std::ofstream(root / "settings" / "links.json") << R"({"a": 1})";
  platform::setAssetRoot(root);
  EXPECT_EQ(platform::assetPath("settings/links.json"), root / "settings" / "links.json");
  EXPECT_EQ(platform::readAsset(platform::assetPath("settings/links.json")), std::optional<std::string>(R"({"a": 1})"));
  EXPECT_EQ(platform::readAsset(platform::assetPath("settings/none.json")), std::nullopt);
  fs::remove_all(root);
}

}  // namespace
