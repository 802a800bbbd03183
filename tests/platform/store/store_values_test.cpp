// What the game reads back from the store: absent keys, kinds, overwrites, and values that
// outlive the store object and the process that wrote them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>

#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/store/store_test_support.h"

namespace {

using platform::SettingsStore;
using Value = std::variant<int, float>;

class StoreValues : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setLogEcho(false);
    platform::takeLogLines();
  }
  // A store that opens without a word in the log is the normal case being tested here.
  void TearDown() override { EXPECT_TRUE(platform::takeLogLines().empty()); }

  store_test::ScratchFolder folder;
  const std::filesystem::path file = folder.path() / "prefs" / "settings.db";
};

TEST_F(StoreValues, AbsentKeysReadTheirFallback) {
  const SettingsStore store(file);
  EXPECT_FALSE(store.has("level3_stars"));
  EXPECT_EQ(store.getInt("level3_stars"), 0);
  EXPECT_EQ(store.getInt("level3_stars", 7), 7);
  EXPECT_EQ(store.getFloat("volume"), 0.f);
  EXPECT_EQ(store.getFloat("volume", 0.8f), 0.8f);
  EXPECT_EQ(store.get("volume"), std::nullopt);
  EXPECT_FALSE(store.startedFresh());
  EXPECT_EQ(store.file(), file);
}

TEST_F(StoreValues, HasTurnsTrueOnWriteOfEitherKind) {
  SettingsStore store(file);
  store.setInt("coins", 0);
  store.setFloat("volume", 0.f);
  EXPECT_TRUE(store.has("coins"));
  EXPECT_TRUE(store.has("volume"));
  EXPECT_FALSE(store.has("coin"));
}

struct KindCase {
  const char* name;
  std::function<void(SettingsStore&)> write;
  Value stored;
  int asInt;  // read with fallback -1
  float asFloat;  // read with fallback -1
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class StoreKinds : public StoreValues, public ::testing::WithParamInterface<KindCase> {};

// Checked on the writing store and again on a store reopened from the file.
TEST_P(StoreKinds, KeyHoldsItsLastValueAndKind) {
  const KindCase& c = GetParam();
  {
    SettingsStore store(file);
    c.write(store);
    EXPECT_EQ(store.get("key"), c.stored);
  }
  const SettingsStore reopened(file);
  EXPECT_EQ(reopened.get("key"), c.stored);
  EXPECT_EQ(reopened.getInt("key", -1), c.asInt);
  EXPECT_EQ(reopened.getFloat("key", -1.f), c.asFloat);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreKinds,
    ::testing::Values(
        KindCase{"Int", [](SettingsStore& s) { s.setInt("key", 42); }, Value{42}, 42, 42.f},
        KindCase{"IntExtremes", [](SettingsStore& s) { s.setInt("key", INT_MIN); }, Value{INT_MIN}, INT_MIN,
                 static_cast<float>(INT_MIN)},
        KindCase{"FloatExact", [](SettingsStore& s) { s.setFloat("key", 0.1f); }, Value{0.1f}, -1, 0.1f},
        // A whole-number float stays a float: the kind is stored, not guessed from the value.
        KindCase{"WholeFloat", [](SettingsStore& s) { s.setFloat("key", 2.f); }, Value{2.f}, -1, 2.f},
        KindCase{"Overwrite", [](SettingsStore& s) { for (int i = 1; i <= 3; ++i) s.setInt("key", i); }, Value{3},
                 3, 3.f},
        KindCase{"IntThenFloat",
                 [](SettingsStore& s) {
                   s.setInt("key", 5);
                   s.setFloat("key", 0.5f);
                 },
                 Value{0.5f}, -1, 0.5f},
        KindCase{"FloatThenInt",
                 [](SettingsStore& s) {
                   s.setFloat("key", 0.5f);
                   s.setInt("key", 5);
                 },
                 Value{5}, 5, 5.f}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys go to SQLite as bound values, so none of these can change the statement.
TEST_F(StoreValues, AnyKeyTextIsJustAKey) {
  const std::vector<std::string> keys = {"", " ", "it's", "a\"b", "'; DROP TABLE settings; --", "Stufe_ü_3",
                                         std::string(1000, 'k')};
  {
    SettingsStore store(file);
    for (size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], static_cast<int>(i) + 1);
  }
  const SettingsStore reopened(file);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(reopened.getInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
  EXPECT_FALSE(reopened.has("it"));
}

// The child ends with _exit, skipping every destructor: only what each write committed is left.
TEST_F(StoreValues, AnotherProcessReadsWhatThisOneWrote) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SettingsStore store(file);
    store.setInt("career_level", 4);
    store.setFloat("steering_sensitivity", 1.25f);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const SettingsStore store(file);
  EXPECT_EQ(store.getInt("career_level"), 4);
  EXPECT_EQ(store.getFloat("steering_sensitivity"), 1.25f);
  EXPECT_EQ(store_test::integrityVerdict(file), "ok");
}

}  // namespace
