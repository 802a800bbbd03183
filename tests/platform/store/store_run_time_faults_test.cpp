// Failures that arrive while the game runs: the file deleted, corrupted or out of room under
// an open store. None may stop the game; each is said in the log.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/store/store_test_support.h"

namespace {

using platform::SettingsStore;

class StoreRunTimeFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setLogEcho(false);
    platform::takeLogLines();
  }

  std::filesystem::path companion(const char* suffix) const { return file.string() + suffix; }

  store_test::ScratchFolder folder;
  const std::filesystem::path file = folder.path() / "settings.db";
};

TEST_F(StoreRunTimeFaults, FileDeletedUnderUsIsMadeAgainOnTheNextWrite) {
  {
    SettingsStore store(file);
    store.setInt("coins", 10);
    std::filesystem::remove(file);
    std::filesystem::remove(companion("-wal"));
    std::filesystem::remove(companion("-shm"));

    store.setInt("coins", 20);
    EXPECT_EQ(store.getInt("coins"), 20);
    const std::vector<std::string> lines = platform::takeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
  }
  const SettingsStore reopened(file);
  EXPECT_EQ(reopened.getInt("coins"), 20);
}

// Garbage over the file and over SQLite's shared index of the log makes the next read see a file
// that is no SQLite database at all.
TEST_F(StoreRunTimeFaults, FileCorruptedUnderUsIsMovedAsideOnceAndStoreGoesOn) {
  SettingsStore store(file);
  for (int i = 0; i < 50; ++i) store.setInt("level_" + std::to_string(i), i);
  std::mt19937 generator(11);
  for (const std::filesystem::path& part : {file, companion("-shm")}) {
    std::string garbage(std::filesystem::file_size(part), '\0');
    for (char& byte : garbage) byte = static_cast<char>(generator());
    store_test::writeWholeFile(part, garbage);
  }
  const std::string garbageFile = store_test::readWholeFile(file);

  EXPECT_EQ(store.getInt("level_7", -1), -1);
  const std::vector<std::string> lines = platform::takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("damaged"), std::string::npos) << lines[0];
  const auto moved = store_test::filesStartingWith(folder.path(), "settings.db.damaged-");
  ASSERT_FALSE(moved.empty());
  EXPECT_TRUE(store_test::readWholeFile(moved[0]) == garbageFile);

  store.setInt("level_7", 70);
  EXPECT_EQ(store.getInt("level_7"), 70);
  EXPECT_FALSE(store.startedFresh());  // the open itself found nothing wrong
  EXPECT_TRUE(platform::takeLogLines().empty());
  EXPECT_EQ(store_test::integrityVerdict(file), "ok");
}

// No room left: a file size limit makes every write past it fail as a full disk would. The
// child reports through its exit code which promise broke.
enum FullDiskBreak { kWroteSilently = 1, kLostOldValue = 2, kShowedFailedValue = 4 };

int writeIntoAFullDisk(const std::filesystem::path& file) {
  SettingsStore store(file);
  store.setInt("coins", 5);
  platform::takeLogLines();
  signal(SIGXFSZ, SIG_IGN);
  const rlimit noGrowth{0, RLIM_INFINITY};
  setrlimit(RLIMIT_FSIZE, &noGrowth);

  int broken = 0;
  for (int i = 0; i < 5; ++i) store.setInt("bonus_" + std::to_string(i), 1);
  if (platform::takeLogLines().size() != 5) broken |= kWroteSilently;
  if (store.getInt("coins") != 5) broken |= kLostOldValue;
  if (store.has("bonus_0")) broken |= kShowedFailedValue;
  return broken;
}

TEST_F(StoreRunTimeFaults, FullDiskFailsWritesOneLineEachAndKeepsWhatWasThere) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(writeIntoAFullDisk(file));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the store crashed on a full disk";
  const int broken = WEXITSTATUS(status);
  EXPECT_FALSE(broken & kWroteSilently) << "a failed write did not log exactly one line";
  EXPECT_FALSE(broken & kLostOldValue) << "a value written before the disk filled was lost";
  EXPECT_FALSE(broken & kShowedFailedValue) << "a write that failed shows as stored";

  const SettingsStore reopened(file);
  EXPECT_EQ(store_test::integrityVerdict(file), "ok");
  EXPECT_EQ(reopened.getInt("coins"), 5);
  EXPECT_FALSE(reopened.has("bonus_0"));
}

}  // namespace
