// A good store that cannot be written (a read-only file or folder, a full disk) is not a
// damaged one: the game reads everything it holds, says once that changes will not be saved,
// plays on, and leaves the file exactly as it was, so the next start that can write finds all
// of it again.
#include <gtest/gtest.h>

#include <functional>

#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/store/store_test_support.h"
#include "support/faulty_disk.h"

namespace {

using platform::SettingsStore;
using store_test::readWholeFile;

class StoreKeptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setLogEcho(false);
    platform::takeLogLines();
  }

  // A store with the player's cash and progress in it, closed as the game closes it.
  void writePlayersStore() {
    SettingsStore store(file);
    store.setInt("TotalCash", 4000);
    store.setInt("Levels", 3);
    store.setFloat("musicvolume", 0.5f);
  }

  void expectPlayersStore(const SettingsStore& store) {
    EXPECT_EQ(store.getInt("TotalCash"), 4000);
    EXPECT_EQ(store.getInt("Levels"), 3);
    EXPECT_EQ(store.getFloat("musicvolume"), 0.5f);
  }

  void expectNothingMovedAside() {
    EXPECT_TRUE(store_test::filesStartingWith(file.parent_path(), "settings.db.damaged-").empty());
  }

  store_test::ScratchFolder folder;
  test_support::FaultyDisk disk;
  const std::filesystem::path file = folder.path() / "prefs" / "settings.db";
};

struct UnwritableCause {
  const char* name;
  const char* why;  // what the log line must give as the reason
  // Makes the store's file unwritable; false when this system cannot.
  std::function<bool(const std::filesystem::path& file, test_support::FaultyDisk& disk)> make;
  std::function<void(const std::filesystem::path& file, test_support::FaultyDisk& disk)> undo;
};

void PrintTo(const UnwritableCause& c, std::ostream* out) { *out << c.name; }

class StoreKeptFileCauses : public StoreKeptFile, public ::testing::WithParamInterface<UnwritableCause> {};

TEST_P(StoreKeptFileCauses, StoreShowsWhatItHoldsSavesNothingAndKeepsTheFile) {
  writePlayersStore();
  platform::takeLogLines();
  const std::string content = readWholeFile(file);
  if (!GetParam().make(file, disk)) GTEST_SKIP() << "this system cannot make " << GetParam().name;
  {
    SettingsStore store(file);
    EXPECT_FALSE(store.startedFresh());
    EXPECT_FALSE(store.savesChanges());
    expectPlayersStore(store);
    const std::vector<std::string> lines = platform::takeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("changes will not be saved"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().why), std::string::npos) << lines[0];

    // Play goes on: the session keeps what the game writes, without another word.
    store.setInt("TotalCash", 5000);
    store.setInt("LevelsParking", 1);
    EXPECT_EQ(store.getInt("TotalCash"), 5000);
    EXPECT_EQ(store.getInt("LevelsParking"), 1);
    EXPECT_TRUE(platform::takeLogLines().empty());
  }
  GetParam().undo(file, disk);
  EXPECT_TRUE(readWholeFile(file) == content) << file << " changed";
  expectNothingMovedAside();

  SettingsStore reopened(file);
  EXPECT_TRUE(reopened.savesChanges());
  expectPlayersStore(reopened);
  EXPECT_FALSE(reopened.has("LevelsParking"));
  reopened.setInt("Levels", 4);
  EXPECT_EQ(SettingsStore(file).getInt("Levels"), 4);
  EXPECT_TRUE(platform::takeLogLines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, StoreKeptFileCauses,
    ::testing::Values(
        UnwritableCause{"ReadOnlyFile", "read-only",
                        [](const auto& file, auto&) { return store_test::makeFileUnwritable(file); },
                        [](const auto& file, auto&) { store_test::makeFileWritable(file); }},
        UnwritableCause{"ReadOnlyFolder", "unable to open",
                        [](const auto& file, auto&) { return store_test::makeFolderUnwritable(file.parent_path()); },
                        [](const auto& file, auto&) { store_test::makeFolderWritable(file.parent_path()); }},
        // The start on a full disk, then the start after it with room again.
        UnwritableCause{"FullDisk", "disk",
                        [](const auto&, auto& disk) {
                          disk.setFull(true);
                          return true;
                        },
                        [](const auto&, auto& disk) { disk.setFull(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The disk fills while the game runs: the first failed write says so, later ones add nothing
// to the log, what was stored before stays, and writes work again once there is room.
TEST_F(StoreKeptFile, DiskFillingWhilePlayingIsSaidOnceAndLosesNothingStoredBefore) {
  writePlayersStore();
  SettingsStore store(file);
  platform::takeLogLines();

  disk.setFull(true);
  for (int i = 0; i < 5; ++i) store.setInt("bonus_" + std::to_string(i), 1);
  const std::vector<std::string> lines = platform::takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("full"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("will not be saved"), std::string::npos) << lines[0];
  EXPECT_FALSE(store.savesChanges());
  expectPlayersStore(store);

  disk.setFull(false);
  store.setInt("LevelsParking", 2);
  EXPECT_TRUE(store.savesChanges());
  EXPECT_TRUE(platform::takeLogLines().empty());

  const SettingsStore reopened(file);
  expectPlayersStore(reopened);
  EXPECT_EQ(reopened.getInt("LevelsParking"), 2);
  EXPECT_FALSE(reopened.has("bonus_0"));
  EXPECT_EQ(store_test::integrityVerdict(file), "ok");
  expectNothingMovedAside();
}

}  // namespace
