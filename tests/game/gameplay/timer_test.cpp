// The level countdown: what it shows, when it runs out, and the failed-level sequence that
// running out starts on the manager.
#include <gtest/gtest.h>

#include "gameplay_fixture.h"
#include "manager_scene.h"

using namespace platform;
using namespace gameplay_testing;

namespace {

TEST(CountdownText, CountsTheSecondUnderWayInMinutesAndSeconds) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{89.5f, "01:30"}, {0.5f, "00:01"}, {0.f, "00:01"},    {-0.01f, "00:00"},
               {59.f, "01:00"},  {5999.f, "100:00"}, {-30.f, "00:00"}};
  for (const auto& c : cases) EXPECT_EQ(game::countdownText(c.seconds), c.text) << c.seconds;
}

class Countdown : public GameplayTest {
 protected:
  // A manager (for the fail sequence) and a countdown starting at `seconds`.
  game::Timer& start(float seconds) {
    stage = std::make_unique<ManagerScene>(world.emptyScene("gameplay"));
    stage->manager->policesiren->play();
    GameObject& holder = world.scene()->createObject("TimeBar");
    label = &holder.addComponent<TextLabel>();
    auto& timer = holder.addComponent<game::Timer>();
    timer.timeRemaining = seconds;
    timer.timeText = label;
    return timer;
  }
  // Runs frames (at least one) while the countdown runs; returns the text shown on its
  // last counting frame.
  std::string runUntilOut() {
    std::string lastCounting;
    for (int n = 0; n < 100000; ++n) {
      world.frames(1);
      if (!game::Timer::timerIsRunning) break;
      lastCounting = label->text;
    }
    return lastCounting;
  }
  int runOutLines(const std::vector<std::string>& log) const {
    return static_cast<int>(std::count(log.begin(), log.end(), "Time has run out!"));
  }

  std::unique_ptr<ManagerScene> stage;
  TextLabel* label = nullptr;
};

TEST_F(Countdown, NinetySecondsCountDownToZeroThenTheLevelFailsTwoSecondsLater) {
  game::Timer& timer = start(90.f);
  world.frames(1);
  EXPECT_EQ(label->text, "01:30");
  EXPECT_EQ(game::Timer::time, &timer);
  const std::vector<std::string> firstFrame = takeLogLines();
  EXPECT_TRUE(logHas(firstFrame, "True"));

  EXPECT_EQ(runUntilOut(), "00:00");
  EXPECT_EQ(runOutLines(takeLogLines()), 1);
  EXPECT_FLOAT_EQ(timer.timeRemaining, 0.f);
  EXPECT_FALSE(stage->shown("failPanel"));

  world.advance(1.95);
  EXPECT_FALSE(stage->shown("failPanel"));
  world.advance(0.1);
  EXPECT_TRUE(stage->shown("failPanel"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f);
  EXPECT_FALSE(stage->manager->policesiren->isPlaying());
}

TEST_F(Countdown, RunningOutAfterTheMissionWasWonFailsNothing) {
  start(1.f);
  world.frames(1);
  ASSERT_TRUE(stage->manager->decideOutcome(true));
  runUntilOut();
  world.advance(2.5);
  EXPECT_FALSE(stage->shown("failPanel"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(stage->manager->decideOutcome(false)) << "decided once";
}

TEST_F(Countdown, ZeroRunsOutOnTheFirstFrame) {
  start(0.f);
  world.frames(1);
  const std::vector<std::string> log = takeLogLines();
  EXPECT_EQ(runOutLines(log), 1);
  EXPECT_FALSE(logHas(log, "True"));
  EXPECT_FALSE(game::Timer::timerIsRunning);
}

TEST_F(Countdown, APausedGameHoldsTheClock) {
  game::Timer& timer = start(30.f);
  world.advance(10.0);
  const std::string shown = label->text;
  const float remaining = timer.timeRemaining;
  Time::setTimeScale(0.f);
  world.advance(5.0);
  EXPECT_EQ(label->text, shown);
  EXPECT_FLOAT_EQ(timer.timeRemaining, remaining);
}

TEST_F(Countdown, AfterRunningOutNothingMoreHappens) {
  game::Timer& timer = start(1.f);
  runUntilOut();
  const std::string shown = label->text;
  takeLogLines();
  // Even a value written later (the console, a scene) does not restart it.
  timer.timeRemaining = 20.f;
  world.advance(1.0);
  EXPECT_TRUE(takeLogLines().empty());
  EXPECT_EQ(label->text, shown);
  EXPECT_FLOAT_EQ(timer.timeRemaining, 20.f);
  world.advance(1.5);
  EXPECT_TRUE(stage->shown("failPanel"));
  // Unfrozen, no second fail sequence hides and re-freezes anything.
  stage->hide("failPanel");
  Time::setTimeScale(1.f);
  world.advance(3.0);
  EXPECT_FALSE(stage->shown("failPanel"));
}

TEST_F(Countdown, ALongCountdownShowsHundredMinutes) {
  start(6000.f);
  world.frames(1);
  EXPECT_EQ(label->text, "100:00");
}

TEST_F(Countdown, AManagerFromAnEarlierSceneIsNotAskedToFail) {
  start(0.f);
  game::GameManager* stale = stage->manager;
  // A new scene without a manager; the static still names the old one.
  world.emptyScene("gameplay").createObject("TimeBar").addComponent<game::Timer>();
  game::GameManager::mnger = stale;
  world.frames(1);
  EXPECT_FALSE(game::Timer::timerIsRunning);
  EXPECT_EQ(Scheduler::instance().sequenceCount(), 0u);
}

}  // namespace
