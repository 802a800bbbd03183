// A won level's bookkeeping against a real settings store.
#include <algorithm>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/core/progress.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "support/faulty_disk.h"

namespace {

struct ProgressTest : ::testing::Test {
  void SetUp() override {
    file = std::filesystem::temp_directory_path() / ("sd_progress_" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(file);
  }
  void TearDown() override {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  }
  std::filesystem::path file;
};

TEST_F(ProgressTest, WinRaisesTheCounterByOneOnlyWhenTheIndexIsNotBelowIt) {
  struct Case {
    int counter;
    int index;
    int counterAfter;
  };
  const Case cases[] = {
      {2, 2, 3},    // winning the level to play next unlocks the one after
      {3, 2, 3},    // a replay of a lower level unlocks nothing
      {0, 5, 1},    // an index above the counter raises it by one only
      {9, 9, 10},   // the tenth level completes the mode
      {10, 9, 10},  // ... and a replay of it stores nothing new
  };
  for (const Case& c : cases) {
    std::filesystem::remove(file);
    {
      platform::SettingsStore store(file);
      store.setInt(game::kCareerProgressKey, c.counter);
      store.setInt(game::kTotalCashKey, 500);
      game::recordWin(store, game::kCareerProgressKey, c.index, game::RewardOrder::CashFirst);
    }
    platform::SettingsStore reopened(file);  // what was written is on disk
    EXPECT_EQ(reopened.getInt(game::kCareerProgressKey), c.counterAfter) << c.counter << " " << c.index;
    EXPECT_EQ(reopened.getInt(game::kTotalCashKey), 1500) << "every win pays, replays too";
  }
}

TEST_F(ProgressTest, ReplayingAddsCashOnly) {
  platform::SettingsStore store(file);
  store.setInt(game::kParkingProgressKey, 2);
  game::recordWin(store, game::kParkingProgressKey, 2);
  game::recordWin(store, game::kParkingProgressKey, 2);
  EXPECT_EQ(store.getInt(game::kParkingProgressKey), 3);
  EXPECT_EQ(store.getInt(game::kTotalCashKey), 2000);
}

TEST_F(ProgressTest, CashStopsAtTheLargestValueTheStoreHolds) {
  constexpr int kMost = std::numeric_limits<int>::max();
  for (int before : {kMost - 999, kMost - 1000, kMost - 1, kMost}) {
    platform::SettingsStore store(file);
    store.setInt(game::kTotalCashKey, before);
    game::recordWin(store, game::kParkingProgressKey, 0);
    const long long wanted = std::min<long long>(static_cast<long long>(before) + 1000, kMost);
    EXPECT_EQ(store.getInt(game::kTotalCashKey), wanted) << "from " << before;
  }
}

// A game killed in the middle of recording a win: the store it leaves holds the win's progress
// and its cash, or neither. The child is killed just before its first write reaches the disk,
// then before its second, and so on until the win is recorded without a kill.
TEST_F(ProgressTest, AKillAtAnyWriteOfAWinLeavesBothItsPartsOrNeither) {
  platform::setLogEcho(false);
  for (const game::RewardOrder order : {game::RewardOrder::UnlockFirst, game::RewardOrder::CashFirst}) {
    for (int write = 1;; ++write) {
      ASSERT_LT(write, 100) << "the win never finished";
      TearDown();
      {
        platform::SettingsStore store(file);
        store.setInt(game::kCareerProgressKey, 2);
        store.setInt(game::kTotalCashKey, 500);
      }
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        test_support::FaultyDisk disk;
        platform::SettingsStore store(file);
        disk.beforeWrite(write, [] { raise(SIGKILL); });
        game::recordWin(store, game::kCareerProgressKey, 2, order);
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const platform::SettingsStore reopened(file);
      const int progress = reopened.getInt(game::kCareerProgressKey);
      const int cash = reopened.getInt(game::kTotalCashKey);
      const bool both = progress == 3 && cash == 1500;
      const bool neither = progress == 2 && cash == 500;
      EXPECT_TRUE(both || neither) << "killed before write " << write << ": progress " << progress << ", cash "
                                   << cash;
      if (WIFEXITED(status)) {
        EXPECT_TRUE(both) << "the win finished but is not stored";
        break;
      }
    }
  }
}

TEST_F(ProgressTest, FreshInstallReadsZeroAndFullVolume) {
  platform::SettingsStore store(file);
  for (auto key : {game::kTotalCashKey, game::kCareerProgressKey, game::kParkingProgressKey,
                   game::kProParkingProgressKey, game::kRacingProgressKey}) {
    EXPECT_EQ(store.getInt(key), 0) << key;
  }
  EXPECT_FLOAT_EQ(game::storedVolume(store), 1.f);
  store.setFloat(game::kVolumeKey, 0.35f);
  EXPECT_FLOAT_EQ(game::storedVolume(store), 0.35f);
}

}  // namespace
