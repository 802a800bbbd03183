// The game killed at any moment, mid-write included: the store it leaves behind opens clean and
// holds a value the game had written. Each round a child counts upward, one committed write per
// number, reports every write that returned, and is SIGKILLed at a moment picked at random.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/store/store_test_support.h"

namespace {

using platform::SettingsStore;
using Clock = std::chrono::steady_clock;

[[noreturn]] void countUntilKilled(const std::filesystem::path& file, int reportTo) {
  SettingsStore store(file);
  for (int value = store.getInt("counter") + 1;; ++value) {
    store.setInt("counter", value);
    if (write(reportTo, &value, sizeof value) != sizeof value) _exit(1);
  }
}

// Reads the reports waiting now, or the next to arrive within the wait; the last one read.
int readReports(int reportsFrom, std::chrono::milliseconds wait, int last) {
  pollfd ready{reportsFrom, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return last;
  // Each report is one atomic pipe write, so reads come in whole reports.
  int values[1024];
  const ssize_t got = read(reportsFrom, values, sizeof values);
  return got > 0 ? values[got / sizeof(int) - 1] : last;
}

// Keeps reading until the deadline so the writer never blocks on a full pipe.
int lastReportedBy(int reportsFrom, Clock::time_point deadline, int last) {
  while (Clock::now() < deadline) last = readReports(reportsFrom, std::chrono::milliseconds(1), last);
  return last;
}

// Once the child is dead its end of the pipe is closed, so reading stops at the last report.
int lastReportedAfterExit(int reportsFrom, int last) {
  int values[1024];
  for (ssize_t got; (got = read(reportsFrom, values, sizeof values)) > 0;) last = values[got / sizeof(int) - 1];
  return last;
}

struct Round {
  int lastReported = 0;  // the last write the child saw return
  int found = 0;         // what the store holds after the kill
  std::string integrity;
};

Round killOneWriter(const std::filesystem::path& file, std::chrono::microseconds killAfter) {
  Round round;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return round;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    countUntilKilled(file, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return round;
  }
  // Wait for the first write to land so every round kills a writer in full swing.
  round.lastReported = readReports(pipeEnds[0], std::chrono::seconds(10), 0);
  round.lastReported = lastReportedBy(pipeEnds[0], Clock::now() + killAfter, round.lastReported);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  round.lastReported = lastReportedAfterExit(pipeEnds[0], round.lastReported);
  close(pipeEnds[0]);

  round.integrity = store_test::integrityVerdict(file);
  round.found = SettingsStore(file).getInt("counter");
  return round;
}

TEST(StoreKillSafety, EveryKilledWriterLeavesACleanStoreWithItsLastWrite) {
  platform::setLogEcho(false);
  platform::takeLogLines();
  store_test::ScratchFolder folder;
  const std::filesystem::path file = folder.path() / "settings.db";
  std::mt19937 generator(2024);
  std::uniform_int_distribution<int> killAfterMicroseconds(0, 30000);

  int previous = 0;
  for (int i = 0; i < 8; ++i) {
    const Round round = killOneWriter(file, std::chrono::microseconds(killAfterMicroseconds(generator)));
    SCOPED_TRACE("round " + std::to_string(i));
    ASSERT_GT(round.lastReported, previous) << "the child wrote nothing";
    EXPECT_EQ(round.integrity, "ok");
    // The write in flight at the kill may or may not have committed; nothing before it is lost.
    EXPECT_GE(round.found, round.lastReported);
    EXPECT_LE(round.found, round.lastReported + 1);
    previous = round.found;
  }
  EXPECT_TRUE(platform::takeLogLines().empty());
}

}  // namespace
