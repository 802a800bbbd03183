// The timed sound player's four schedules. Frames of 0.125 s keep every sum of game time
// exact, so each play lands on a known frame (frame 1 is the one in which Start runs).
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_types.h"
#include "game/props/sound_play_time.h"
#include "platform/audio/audio.h"
#include "support/world.h"

using namespace platform;
using testing_support::World;

namespace {

constexpr double kEighth = 0.125;

struct Schedule {
  const char* name;
  bool playOnAwake;
  bool loopCheck;
  float waitTime;
  float loopWaitTime;
  std::vector<int> playFrames;  // within the first 34 frames
  bool removesItself;
};

void PrintTo(const Schedule& schedule, std::ostream* out) { *out << schedule.name; }

const Schedule kSchedules[] = {
    // Neither flag: one play after waitTime.
    {"Neither", false, false, 1.f, 0.f, {8}, true},
    // loopCheck: the first play after waitTime, then one every loopWaitTime...
    {"LoopCheck", false, true, 1.f, 0.5f, {8, 12, 16, 20, 24, 28, 32}, false},
    {"LoopCheckLongLoopWait", false, true, 1.f, 2.f, {8, 24}, false},
    // ... and every frame when loopWaitTime is 0.
    {"LoopCheckNoLoopWait", false, true, 3.75f, 0.f, {30, 31, 32, 33, 34}, false},
    // playOnAwake: one play at start.
    {"PlayOnAwake", true, false, 1.f, 0.5f, {1}, true},
    // Both: a play at start, then from max(waitTime, loopWaitTime) one every loopWaitTime.
    {"Both", true, true, 1.f, 0.5f, {1, 8, 12, 16, 20, 24, 28, 32}, false},
    {"BothLongLoopWait", true, true, 1.f, 2.f, {1, 16, 32}, false},
};

class SoundPlayTimeSchedule : public ::testing::TestWithParam<Schedule> {
 protected:
  void SetUp() override {
    registerAudioTypes(Registry::instance());
    game::registerGameTypes(Registry::instance());
  }
  World world;
};

TEST_P(SoundPlayTimeSchedule, PlaysOnTheFramesItsFlagsGive) {
  const Schedule& schedule = GetParam();
  GameObject& speaker = world.emptyScene().createObject("speaker");
  auto& source = speaker.addComponent<SoundSource>();
  auto& player = speaker.addComponent<game::SoundPlayTime>();
  player.playOnAwake = schedule.playOnAwake;
  player.loopCheck = schedule.loopCheck;
  player.waitTime = schedule.waitTime;
  player.loopWaitTime = schedule.loopWaitTime;
  player.sound01 = SoundClip{"siren"};

  std::vector<int> playFrames;
  for (int frame = 1; frame <= 34; ++frame) {
    const int playsBefore = source.plays();
    world.frames(1, kEighth);
    if (source.plays() > playsBefore) playFrames.push_back(frame);
  }
  EXPECT_EQ(playFrames, schedule.playFrames);
  EXPECT_EQ(source.clip.name, "siren");
  EXPECT_EQ(source.playOnAwake, schedule.playOnAwake) << "the source takes the flag";
  EXPECT_EQ(speaker.getComponent<game::SoundPlayTime>() == nullptr, schedule.removesItself);
}

INSTANTIATE_TEST_SUITE_P(Schedules, SoundPlayTimeSchedule, ::testing::ValuesIn(kSchedules),
                         [](const ::testing::TestParamInfo<Schedule>& info) { return std::string(info.param.name); });

TEST(SoundPlayTimeDefaults, PlaysOnceAtOneSecondThenRemovesItself) {
  World world;
  registerAudioTypes(Registry::instance());
  game::registerGameTypes(Registry::instance());
  GameObject& speaker = world.emptyScene().createObject("speaker");
  auto& source = speaker.addComponent<SoundSource>();
  speaker.addComponent<game::SoundPlayTime>();

  world.advance(0.9);
  EXPECT_EQ(source.plays(), 0);
  world.advance(0.2);
  EXPECT_EQ(source.plays(), 1);
  EXPECT_EQ(speaker.getComponent<game::SoundPlayTime>(), nullptr);
  world.advance(3.0);
  EXPECT_EQ(source.plays(), 1);
}

TEST(SoundPlayTimeFrozen, NothingPlaysWhileTheGameIsFrozen) {
  World world;
  registerAudioTypes(Registry::instance());
  game::registerGameTypes(Registry::instance());
  GameObject& speaker = world.emptyScene().createObject("speaker");
  auto& source = speaker.addComponent<SoundSource>();
  speaker.addComponent<game::SoundPlayTime>().loopCheck = true;
  Time::setTimeScale(0.f);
  world.advance(5.0);
  EXPECT_EQ(source.plays(), 0);
}

}  // namespace
