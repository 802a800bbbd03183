// Opening a store on a file that is not a good store of ours: the file is kept beside the new
// store, one log line says what happened, and the game gets a working store either way.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <random>

#include "platform/log/log.h"
#include "platform/store/move_aside.h"
#include "platform/store/store.h"
#include "platform/store/store_test_support.h"

namespace {

using platform::SettingsStore;
using store_test::readWholeFile;
using store_test::writeWholeFile;

// Puts broken, foreign or unreachable files where a store should be, opens SettingsStore on them
// and checks the file, the log and the values. Damage cases each supply a function that makes the
// bad file; a shared check then demands the old bytes under a new name, one log line and a fresh
// store that keeps a value over reopening. The unwritable cases instead expect nothing to be moved
// and the values to live in memory. Taking the log lines also empties the log, so each count
// covers what came since the previous take. Garbage comes from a seeded generator, so every run
// damages files in the same way.
std::string pseudoRandomBytes(size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// Builds a database directly through SQLite, so the tables and ids are exactly those the case
// spells out. One string may hold several statements, as sqlite3_exec runs them in turn.
void runSql(const std::filesystem::path& file, const char* sql) {
  // SQLite creates a missing file but not a missing folder.
  std::filesystem::create_directories(file.parent_path());
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &connection), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(connection, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(connection);
  sqlite3_close(connection);
}

// A real store of ours with enough keys to span several pages, then pages past the header
// overwritten: SQLite still recognises the file, only its integrity check fails.
void writeStoreWithBrokenPages(const std::filesystem::path& file) {
  {
    // The inner scope closes the store before its file is read. On closing the last connection
    // SQLite moves what is in the -wal into the main file, so the copy read below is complete.
    SettingsStore store(file);
    for (int i = 0; i < 400; ++i) store.setInt("level_" + std::to_string(i) + "_best_time", i);
  }
  std::string content = readWholeFile(file);
  // The range overwritten next ends at byte 16384, so the file must be longer than that for the
  // damage to lie wholly inside it.
  ASSERT_GT(content.size(), 4 * 4096u);
  // Replaces bytes 8192 to 16383 with as many others: the size stays the same, and the first two
  // 4096-byte blocks, with the SQLite header, stay intact.
  content.replace(2 * 4096, 2 * 4096, pseudoRandomBytes(2 * 4096, 7));
  writeWholeFile(file, content);
}

class StoreDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setLogEcho(false);
    // Drops lines left by earlier tests, so that the counts below start from zero.
    platform::takeLogLines();
  }

  // Opens the store on the bad file and checks everything that must hold afterwards.
  void expectMovedAsideAndFresh() {
    // Must be read before the store opens, since opening moves the file away and puts a new one in
    // its place.
    const std::string damagedContent = readWholeFile(file);
    // The moved file's name carries the time in seconds, and a second may pass while the store
    // opens. If opening starts at 12:00:59 and the move happens at 12:01:00, the name made from
    // the later time is the one that exists.
    const std::time_t before = std::time(nullptr);
    {
      SettingsStore store(file);
      const std::time_t after = std::time(nullptr);
      EXPECT_TRUE(store.startedFresh());

      std::filesystem::path moved = platform::damagedFileName(file, before);
      if (!std::filesystem::exists(moved)) moved = platform::damagedFileName(file, after);
      ASSERT_TRUE(std::filesystem::exists(moved));
      // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary content.
      EXPECT_TRUE(readWholeFile(moved) == damagedContent) << moved << " does not hold what the damaged file held";
      // Beside it at most the companions SQLite made while looking at it, under its new name.
      for (const auto& other : store_test::filesStartingWith(folder.path(), "settings.db.")) {
        // rfind from position 0 tests for a prefix: the moved file and names such as its "-wal"
        // pass. The new store's own companions are not listed at all, as they start with
        // "settings.db-" and not "settings.db.".
        EXPECT_EQ(other.string().rfind(moved.string(), 0), 0u) << other;
      }

      const std::vector<std::string> lines = platform::takeLogLines();
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].find('\n'), std::string::npos) << "the report spans lines: " << lines[0];
      // The trailing space matters: the moved name also begins with the file's path, so without
      // the space that name alone would satisfy this check.
      EXPECT_NE(lines[0].find(file.string() + " "), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find(moved.string()), std::string::npos) << lines[0];

      EXPECT_FALSE(store.has("sound_on"));
      store.setInt("sound_on", 1);
    }
    // The first store is closed by now. Opening the file again must find a good store: nothing
    // moved, nothing logged, and the value still there.
    const SettingsStore reopened(file);
    EXPECT_FALSE(reopened.startedFresh());
    EXPECT_EQ(reopened.getInt("sound_on"), 1);
    EXPECT_TRUE(platform::takeLogLines().empty());
  }

  store_test::ScratchFolder folder;
  // Initialised from folder, so it has to stay declared after it.
  const std::filesystem::path file = folder.path() / "settings.db";
};

struct DamageCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
};

// GoogleTest finds this by argument lookup and shows the case name instead of the raw bytes of the
// struct.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// StoreDamage already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StoreDamageCases : public StoreDamage, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamageCases, FileIsMovedAsideIntactAndAFreshStoreStarts) {
  GetParam().make(file);
  expectMovedAsideAndFresh();
}

// The last argument names each test after its case, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreDamageCases,
    ::testing::Values(
        DamageCase{"Garbage", [](const auto& f) { writeWholeFile(f, pseudoRandomBytes(3000, 1)); }},
        DamageCase{"ShortText", [](const auto& f) { writeWholeFile(f, "volume=0.8\n"); }},
        DamageCase{"HeaderOfZeros", [](const auto& f) { writeWholeFile(f, std::string(4096, '\0')); }},
        DamageCase{"SqliteHeaderWithGarbagePages",
                   [](const auto& f) {
                     // The length 16 takes in the terminating zero after the 15 characters, which
                     // is part of SQLite's file signature. With the random rest the file is 8192
                     // bytes long.
                     writeWholeFile(f, std::string("SQLite format 3", 16) + pseudoRandomBytes(8192 - 16, 2));
                   }},
        DamageCase{"BrokenPages", writeStoreWithBrokenPages},
        DamageCase{"ForeignTables",
                   [](const auto& f) { runSql(f, "CREATE TABLE highscores (name TEXT, score INT);"); }},
        // The same table name another program might well use: told apart by the application id.
        DamageCase{"ForeignSettingsTable",
                   [](const auto& f) {
                     // No application_id is set, so it keeps SQLite's default of 0.
                     runSql(f, "CREATE TABLE settings (key TEXT PRIMARY KEY, value);"
                               "INSERT INTO settings VALUES ('volume', 3);");
                   }},
        DamageCase{"OurIdButUnknownVersion",
                   [](const auto& f) {
                     // The id alone is not enough: a file that carries it with user_version 9 is
                     // moved aside as well.
                     runSql(f, "CREATE TABLE settings (key TEXT PRIMARY KEY, kind TEXT, value);"
                               "PRAGMA application_id = 1396994678; PRAGMA user_version = 9;");
                   }},
        DamageCase{"OurIdButOtherColumns",
                   [](const auto& f) {
                     // Here the id and version 1 do not help, because the table has other columns;
                     // the store has to look at those too.
                     runSql(f, "CREATE TABLE settings (name TEXT, number INT);"
                               "PRAGMA application_id = 1396994678; PRAGMA user_version = 1;");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A store left with an uncheckpointed -wal (its writer was killed) whose main file then broke:
// the log goes with it, and the fresh store must not replay that log into itself.
TEST_F(StoreDamage, CompanionFilesMoveWithTheFile) {
  // The child stands in for the killed writer: it has its own copy of the process and leaves its
  // files behind for the parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SettingsStore store(file);
    store.setInt("career_level", 6);
    // _exit runs no destructors, so the store is never closed and its -wal stays unmerged. It also
    // keeps the child from running the rest of the tests.
    _exit(0);
  }
  // The files may be looked at only once the child has ended.
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::filesystem::path wal = file.string() + "-wal";
  // Without a leftover -wal the rest of the test would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(wal));
  const std::string walContent = readWholeFile(wal);
  std::string content = readWholeFile(file);
  // Sixteen characters replace the sixteen-byte signature, so the size is unchanged but SQLite no
  // longer recognises the file.
  content.replace(0, 16, "not SQLite here!");
  writeWholeFile(file, content);

  const SettingsStore store(file);
  ASSERT_TRUE(store.startedFresh());
  // The child's value sits in the old -wal; finding it here would mean that the log had been
  // replayed into the new store.
  EXPECT_FALSE(store.has("career_level"));
  const auto moved = store_test::filesStartingWith(folder.path(), "settings.db.damaged-");
  // moved[0] below is taken to be the main file, which relies on the list being in name order: its
  // name is the beginning of the other two.
  ASSERT_EQ(moved.size(), 3u);  // the file, its -shm and its -wal
  EXPECT_TRUE(readWholeFile(moved[0]) == content) << moved[0];
  EXPECT_TRUE(readWholeFile(moved[0].string() + "-wal") == walContent) << "the -wal changed";
  // Only its presence is checked, since the -shm is an index that SQLite can rebuild from the
  // -wal.
  EXPECT_TRUE(std::filesystem::exists(moved[0].string() + "-shm"));
}

// Damage found twice in one second must not overwrite the first damaged file.
TEST_F(StoreDamage, EachDamagedFileKeepsItsOwnName) {
  writeWholeFile(file, "first");
  { const SettingsStore store(file); }
  // The first store was closed at the end of its block, so this overwrites the fresh file it left
  // and makes it damaged again.
  writeWholeFile(file, "second");
  { const SettingsStore store(file); }
  std::vector<std::string> contents;
  for (const auto& moved : store_test::filesStartingWith(folder.path(), "settings.db.damaged-")) {
    contents.push_back(readWholeFile(moved));
  }
  // Sorted because the order of the moved names need not match the order of the damage.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(StoreDamage, AFolderInTheFilesPlaceIsMovedAsideWhole) {
  // Writing below the store's path makes settings.db itself a folder with one file in it.
  writeWholeFile(file / "inside.txt", "kept");
  const SettingsStore store(file);
  EXPECT_TRUE(store.startedFresh());
  const auto moved = store_test::filesStartingWith(folder.path(), "settings.db.damaged-");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readWholeFile(moved[0] / "inside.txt"), "kept");
  EXPECT_EQ(platform::takeLogLines().size(), 1u);
}

TEST(DamagedFileName, IsTheFileWithTheUtcTimeAppended) {
  // Time 0 is the start of 1970 in UTC, so a machine's local time zone must not shift the result.
  EXPECT_EQ(platform::damagedFileName("/data/settings.db", 0), "/data/settings.db.damaged-19700101-000000");
  // 1700000000 seconds are 19675 whole days, which leads to 14 November 2023, and 80000 seconds,
  // which are 22:13:20.
  EXPECT_EQ(platform::damagedFileName("settings.db", 1700000000), "settings.db.damaged-20231114-221320");
}

// Where no file can be made, the store keeps the game's values for the session in memory and
// says so once.
struct UnwritableCase {
  const char* name;
  // Prepares the scratch folder and returns the store path, or empty to skip.
  std::function<std::filesystem::path(const std::filesystem::path&)> make;
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

class StoreUnwritable : public StoreDamage, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(StoreUnwritable, StoreWorksInMemoryAndSaysSoOnce) {
  // Each case chooses its own path inside the scratch folder, so the fixture's file member is not
  // used here.
  const std::filesystem::path path = GetParam().make(folder.path());
  if (path.empty()) GTEST_SKIP() << "this system cannot make an unwritable folder";
  // Recorded before the store opens, so that a file created or removed by opening it shows up in
  // the later comparison.
  const bool existed = std::filesystem::exists(path);
  const std::string contentBefore = existed ? readWholeFile(path) : "";

  SettingsStore store(path);
  // Working in memory does not count as a fresh start, which is reported when a bad file was moved
  // aside.
  EXPECT_FALSE(store.startedFresh());
  const std::vector<std::string> lines = platform::takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(path.string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("only until the game quits"), std::string::npos) << lines[0];

  store.setInt("coins", 250);
  store.setFloat("volume", 0.5f);
  // In the case with a good store the file holds 9 for this key: the session must see 250 while
  // the file keeps its old bytes.
  EXPECT_EQ(store.getInt("coins"), 250);
  EXPECT_EQ(store.getFloat("volume"), 0.5f);
  EXPECT_TRUE(platform::takeLogLines().empty());
  EXPECT_EQ(std::filesystem::exists(path), existed);
  if (existed) {
    EXPECT_TRUE(readWholeFile(path) == contentBefore) << path << " changed";
  }
}

// The content goes in before the folder is locked, as it could not be written afterwards. Empty
// content means no file at all, and an empty path is returned when locking fails, which makes the
// test skip.
std::filesystem::path unwritableFolderHolding(const std::filesystem::path& scratch, const std::string& content) {
  const std::filesystem::path locked = scratch / "locked";
  std::filesystem::create_directories(locked);
  if (!content.empty()) writeWholeFile(locked / "settings.db", content);
  if (!store_test::makeFolderUnwritable(locked)) return {};
  return locked / "settings.db";
}

// Makes the store in a folder of its own and closes it at the end of the statement, so the bytes
// returned are those of a complete, closed store.
std::string cleanStoreContent(const std::filesystem::path& scratch) {
  const std::filesystem::path made = scratch / "made" / "settings.db";
  { SettingsStore(made).setInt("coins", 9); }
  return readWholeFile(made);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreUnwritable,
    ::testing::Values(
        UnwritableCase{"FolderIsAFile",
                       [](const auto& scratch) {
                         // A plain file stands where the parent folder should be, so nothing can
                         // be created beneath it, whatever the permissions are.
                         writeWholeFile(scratch / "prefs", "a file, not a folder");
                         return scratch / "prefs" / "settings.db";
                       }},
        UnwritableCase{"ReadOnlyFolder", [](const auto& scratch) { return unwritableFolderHolding(scratch, ""); }},
        UnwritableCase{"ReadOnlyFolderWithGarbage",
                       [](const auto& scratch) { return unwritableFolderHolding(scratch, pseudoRandomBytes(999, 3)); }},
        UnwritableCase{"ReadOnlyFolderWithAStore",
                       [](const auto& scratch) {
                         return unwritableFolderHolding(scratch, cleanStoreContent(scratch));
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
