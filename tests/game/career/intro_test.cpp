// The ten career intros, each as a timeline of its shots: the car on its start point, the
// mission camera, the camera moves and the characters' animations started by their
// flags, the fake cars and characters set moving and stopped, the black-screen cuts, the
// hand-over to the follow camera and the briefing that freezes the game.
#include <gtest/gtest.h>

#include "career_scene.h"

using namespace platform;
using namespace career_testing;

namespace {

constexpr double F = kDt;  // one frame: what a wait of 0 s takes

// `level` counts from 1, while the scene's lists and LevelNO count from 0, so users of a case
// subtract one. The times are seconds of game time, which stands still while the time scale is 0.
struct IntroCase {
  int level;
  double panelAt;  // from the first frame to the briefing
  std::vector<Event> cutscene;
  bool seatbeltWithPanel = true;  // level 5 plays it once the chase is under way
};

// GoogleTest finds this by argument-dependent lookup and prints "level7" for a failing case;
// without it the struct would be shown as raw bytes.
void PrintTo(const IntroCase& c, std::ostream* out) { *out << "level" << c.level; }

// In each case kivcam comes back two seconds before the briefing: level 1 has 21 + F and 23 + F. A
// step at + F follows a wait of 0 s, and that frame shifts the later steps too: level 3 goes from
// 11.3 to 11.32, and its briefing falls at 15.32 instead of 15.3.
std::vector<IntroCase> introCases() {
  return {
      {1, 23 + F,
       {{F, "controllerBtns hidden"}, {F, "kivcam hidden"}, {F, "cameras[0] shown"}, {F, "Alarm played"},
        {15.5 + F, "camerasAnimator[0] \"cam2\""},
        {21 + F, "kivcam shown"}, {21 + F, "cameras[0] hidden"}}},
      {2, 12,
       {{0, "controllerBtns hidden"}, {0, "kivcam hidden"}, {0, "cameras[1] shown"},
        {2, "fakecar1 follower on"}, {2, "fakecar2 follower on"}, {2, "fakecar3 follower on"},
        {6, "camerasAnimator[1] \"cam2lvl2 2\""},
        {8, "blackscreen shown"},
        {10, "blackscreen hidden"}, {10, "kivcam shown"}, {10, "cameras[1] hidden"}}},
      {3, 15.3 + F,
       {{0, "controllerBtns hidden"}, {0, "kivcam hidden"}, {0, "cameras[2] shown"},
        {4.3, "camerasAnimator[10] \"death\""},
        {11.3, "camerasAnimator[2] \"camera3 lv3 2\""},
        {11.3 + F, "blackscreen shown"}, {11.3 + F, "man[2] hidden"},
        {13.3 + F, "blackscreen hidden"}, {13.3 + F, "kivcam shown"}, {13.3 + F, "cameras[2] hidden"}}},
      {4, 10.3 + F,
       {{0, "controllerBtns hidden"}, {0, "kivcam hidden"}, {0, "cameras[3] shown"},
        {3, "blackscreen shown"},
        {4, "man[3] hidden"},
        {4 + F, "blackscreen hidden"}, {4 + F, "fakecar4 follower on"}, {4 + F, "camerasAnimator[3] \"cam3 lvl4 2\""},
        {6.3 + F, "camerasAnimator[3] \"cam3 lvl4 3\""},
        {8.3 + F, "kivcam shown"}, {8.3 + F, "cameras[3] hidden"}}},
      {5, 12,
       {{0, "kivcam hidden"}, {0, "controllerBtns hidden"}, {0, "cameras[4] shown"},
        {3, "fakecar5 follower on"}, {3, "cameras[4] animator \"cam5 lvl5 2\""},
        {10, "kivcam shown"}, {10, "cameras[4] hidden"}},
       false},
      {6, 16.5,
       {{0, "controllerBtns hidden"}, {0, "man[4] hidden"}, {0, "man[5] hidden"}, {0, "kivcam hidden"},
        {0, "cameras[5] shown"}, {0, "fakecar6 follower on"},
        {3, "fakecar6 follower off"}, {3, "blackscreen shown"},
        {6, "blackscreen hidden"}, {6, "man[4] shown"}, {6, "man[5] shown"}, {6, "man[5] follower on"},
        {6, "man[4] follower on"}, {6, "camerasAnimator[5] \"cam6lvl62\""},
        {10, "camerasAnimator[5] \"cam6 lvl6 3\""},
        {13.5, "man[5] follower off"}, {13.5, "man[4] follower off"}, {13.5, "man[5] animator \"man rifle2\""},
        {13.5, "camerasAnimator[11] \"rifle aim\""}, {13.5, "camerasAnimator[13] \"start\""},
        {13.5, "camerasAnimator[14] \"go\""},
        {14.5, "cameras[5] hidden"}, {14.5, "kivcam shown"}, {14.5, "man[4] hidden"}, {14.5, "man[5] hidden"}}},
      {7, 17.5,
       {{0, "controllerBtns hidden"}, {0, "kivcam hidden"}, {0, "cameras[6] shown"}, {0, "fakecar7 follower on"},
        {4, "blackscreen shown"}, {4, "fakecar7 follower off"},
        {7, "blackscreen hidden"}, {7, "camerasAnimator[6] \"cam7 lvl7 2\""}, {7, "man[7] shown"},
        {7, "camerasAnimator[15] \"hostage\""},
        {9, "blackscreen shown"},
        {12, "blackscreen hidden"}, {12, "fakecar7 follower on"}, {12, "camerasAnimator[6] \"cam7 lvl7 3\""},
        {12, "man[7] hidden"}, {12, "man[6] hidden"},
        {15.5, "cameras[6] hidden"}, {15.5, "kivcam shown"}}},
      {8, 16.92,
       {{0, "controllerBtns hidden"}, {0, "kivcam hidden"}, {0, "cameras[7] shown"}, {0, "man[11] shown"},
        {0, "man[10] hidden"}, {0, "man[9] shown"}, {0, "fakecaar8 follower on"},
        {4.42, "fakecaar8 follower off"}, {4.42, "blackscreen shown"},
        {7.42, "blackscreen hidden"}, {7.42, "man[8] shown"}, {7.42, "camerasAnimator[17] \"shake hand\""},
        {7.42, "camerasAnimator[7] \"cam8 lvl8 2\""},
        {9.92, "man[11] hidden"}, {9.92, "man[10] shown"},
        {11.92, "man[8] hidden"}, {11.92, "man[9] hidden"}, {11.92, "camerasAnimator[7] \"cam8 lvl8 3\""},
        {11.92, "fakecaar8 follower on"}, {11.92, "blackscreen shown"},
        {14.92, "blackscreen hidden"}, {14.92, "cameras[7] hidden"}, {14.92, "kivcam shown"}}},
      {9, 16,
       {{0, "controllerBtns hidden"}, {0, "kivcam hidden"}, {0, "cameras[8] shown"}, {0, "fakecar9 AI off"},
        {7, "blackscreen shown"},
        {9, "man[13] follower off"}, {9, "man[12] follower off"}, {9, "man[13] hidden"}, {9, "man[12] hidden"},
        {10, "blackscreen hidden"}, {10, "camerasAnimator[8] \"cam9 lvl9 2\""}, {10, "fakecar9 AI on"},
        {14, "kivcam shown"}, {14, "cameras[8] hidden"}}},
      {10, 11,
       {{0, "controllerBtns hidden"}, {0, "kivcam hidden"}, {0, "cameras[9] shown"}, {0, "fakecar10 AI off"},
        {2, "blackscreen shown"},
        {5, "camerasAnimator[9] \"cam10 lvl10 2\""}, {5, "fakecar10 AI on"}, {5, "blackscreen hidden"},
        {5, "man[14] hidden"}, {5, "man[15] hidden"},
        {9, "cameras[9] hidden"}, {9, "kivcam shown"}}},
  };
}

// The whole intro as the timeline should note it: the car placed in the first frame, the
// cutscene, and the briefing.
std::vector<Event> expectedIntro(const IntroCase& c) {
  // The case is copied because the events that the intros share are added to it; the table lists
  // only what differs from mission to mission.
  std::vector<Event> events = c.cutscene;
  // The car is due at 0 s for every level, even level 1, whose own shots start one frame later.
  events.push_back({0, "cars[0] shown"});
  // Level 3, for example, expects instructionPanels[2] at 15.32 s, with the freeze noted at the
  // same moment.
  events.push_back({c.panelAt, indexed("instructionPanels", c.level - 1) + " shown"});
  events.push_back({c.panelAt, "timescale 0"});
  if (c.seatbeltWithPanel) events.push_back({c.panelAt, "seatbelt played"});
  return events;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one that CareerTest already has.
class CareerIntro : public CareerTest, public ::testing::WithParamInterface<IntroCase> {
 protected:
  CareerScene& buildLevel(const IntroCase& c) {
    // Mode and level are globals that must be set before build(), because build() already runs the
    // first frame, in which the car is placed and most intros begin.
    game::MainMenu::ModeNo = 0;
    game::Level_Selection::LevelNO = c.level - 1;
    return build();
  }
  // The panels start hidden, so the panel's own active flag turning true marks the frame in which
  // the briefing comes up.
  bool briefed(const IntroCase& c) const {
    return mission->object(indexed("instructionPanels", c.level - 1))->activeSelf();
  }
};

TEST_P(CareerIntro, PlacesTheCarInTheFirstFrameThenPlaysItsShotsAndBriefsOverAFrozenWorld) {
  const IntroCase& c = GetParam();
  CareerScene& scene = buildLevel(c);
  const int k = c.level - 1;

  // build() has run exactly one frame by now, so a car placed any later would fail here. For level
  // 3, k is 2: position (-6, 0.5, 34) and a yaw of -30 degrees.
  const Transform& car = scene.level.car->transform();
  EXPECT_NEAR(glm::distance(car.position(), missionStartPosition(k)), 0.f, 1e-4f);
  // A quaternion and its negative are the same rotation, so the dot product may come out as 1 or
  // -1; the absolute value accepts both.
  EXPECT_NEAR(std::abs(glm::dot(car.rotation(), quatFromEulerDegrees(missionStartAngles(k)))), 1.f, 1e-5f);

  // The limit leaves room for the longest intro, level 1 with its briefing at 23.02 s. The
  // assertion ends the test on a timeout, as the checks below only make sense once the briefing is
  // up.
  ASSERT_TRUE(runUntil([&] { return briefed(c); }, 30.0));
  // Nothing moves on while the briefing is up: no step, no countdown.
  const float countdownAtBriefing = scene.level.countdown->timeRemaining;
  // This is 250 frames with the time scale at 0. The timeline goes on looking after each of them,
  // so a step that slipped through the freeze would also spoil the comparison of texts below.
  run(5.0);
  EXPECT_FLOAT_EQ(scene.level.countdown->timeRemaining, countdownAtBriefing);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);

  EXPECT_EQ(scene.timeline.texts(), eventTexts(expectedIntro(c)));
  // The panel index is not the only thing that could be mixed up: a camera of another mission left
  // on would show here, as all ten are checked.
  for (int n = 0; n < kMissions; ++n) EXPECT_FALSE(scene.object(indexed("cameras", n))->activeSelf()) << n;
  EXPECT_TRUE(scene.level.stage.shown("kivcam"));
}

TEST_P(CareerIntro, APauseHoldsTheShotWhereItIsAndResumingGoesOnWithTheSameStep) {
  const IntroCase& c = GetParam();
  CareerScene& scene = buildLevel(c);
  game::GameManager& manager = *scene.level.stage.manager;

  // Half of the briefing time lies inside the cutscene. The cast drops a part frame: level 1 gives
  // 11.51 / 0.02 = 575.5, so 575 frames.
  const int framesBeforePause = static_cast<int>(c.panelAt / 2 / kDt);
  frames(framesBeforePause);
  // Taken from the whole number of frames and not from panelAt / 2, since the pause can only fall
  // on a frame: 11.5 s for level 1, not 11.51 s.
  const double pausedAt = framesBeforePause * kDt;
  manager.pausebtn();
  run(5.0);
  manager.Resbtn();
  ASSERT_TRUE(runUntil([&] { return briefed(c); }, 30.0));

  // Paused game time stands still: every step comes at its own game time all the same.
  std::vector<Event> expected = expectedIntro(c);
  // Game time does not move during the pause, so the first look after pausebtn() still reads
  // pausedAt. The list then holds "timescale 0" twice, here and at the briefing, whose time stays
  // as in the unpaused run.
  expected.push_back({pausedAt, "timescale 0"});
  expected.push_back({pausedAt + F, "timescale 1"});  // the first frame after resuming
  EXPECT_EQ(scene.timeline.texts(), eventTexts(expected));
}

// Both tests above run once for each of the ten cases. The names given here must be unique and
// made of letters, digits or underscores, which the level numbers ensure.
INSTANTIATE_TEST_SUITE_P(EveryMission, CareerIntro, ::testing::ValuesIn(introCases()),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

class LevelFiveIntro : public CareerTest {
 protected:
  // ASSERT macros return nothing and cannot be used in a function with a result, so a briefing
  // that never comes is only recorded as a failure and the calling test goes on.
  CareerScene& briefed() {
    game::Level_Selection::LevelNO = 4;
    CareerScene& scene = build();
    EXPECT_TRUE(runUntil([&] { return scene.object("instructionPanels[4]")->activeSelf(); }));
    return scene;
  }
  // The briefing's button: the panel goes, and `ok` unfreezes the game.
  void dismiss() {
    mission->object("instructionPanels[4]")->setActive(false);
    mission->level.stage.manager->ok();
  }
};

TEST_F(LevelFiveIntro, ABriefingNeverDismissedKeepsTheTrafficAndTheSeatBeltWaiting) {
  CareerScene& scene = briefed();
  // Clears the intro's events away, so that the empty list expected below speaks only of the time
  // spent under the briefing.
  scene.timeline.restart(now());
  // Three times the ten seconds that the traffic and the seat belt wait after a dismissal, so a
  // wait that ignored the freeze would have ended by now.
  run(30.0);
  EXPECT_TRUE(scene.timeline.texts().empty());
  EXPECT_TRUE(scene.object("traffic")->activeSelf());
  EXPECT_EQ(scene.level.stage.manager->seatbelt->plays(), 0);
}

// Pausing over a briefing and resuming must not set the world going under it.
TEST_F(LevelFiveIntro, APauseOverTheBriefingResumesToTheFrozenBriefing) {
  CareerScene& scene = briefed();
  game::GameManager& manager = *scene.level.stage.manager;
  manager.pausebtn();
  run(1.0);
  manager.Resbtn();
  run(1.0);
  // Resuming has to treat the two settings apart: the sound is at full volume again while the time
  // scale stays at 0 for the panel that is still up.
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f);
  EXPECT_TRUE(scene.object("instructionPanels[4]")->activeSelf());

  // Dismissed under a second pause, the briefing is over: resuming runs the game.
  manager.pausebtn();
  // The dismissal has to fall between pausebtn() and Resbtn(). No frame runs after it, so the time
  // scale must be 1 as soon as the calls return.
  dismiss();
  manager.Resbtn();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

TEST_F(LevelFiveIntro, TheTrafficGoesAndTheSeatBeltSoundsTenSecondsIntoTheChase) {
  CareerScene& scene = briefed();
  // Three seconds of frozen frames before the dismissal show that the ten seconds count from the
  // dismissal; counted from the briefing, they would end at 7 s.
  run(3.0);
  // Restarting right before dismiss(), with no frame between, makes the dismissal time zero. Its
  // effects are first seen after the next frame, hence 0.02 in the list.
  scene.timeline.restart(now());
  dismiss();
  run(12.0);
  EXPECT_EQ(scene.timeline.texts(), eventTexts({{0.02, "instructionPanels[4] hidden"},
                                                {0.02, "timescale 1"},
                                                {0.02, "controllerBtns shown"},
                                                {10, "traffic hidden"},
                                                {10, "seatbelt played"}}));
}

TEST_F(CareerTest, EachCareerLevelStartsItsOwnIntroOnly) {
  // Index 6 is the seventh mission, whose camera is on from 0 s to 15.5 s, so one second in is
  // well within its intro.
  game::Level_Selection::LevelNO = 6;
  CareerScene& scene = build();
  run(1.0);
  EXPECT_TRUE(scene.object("cameras[6]")->activeSelf());
  for (int n = 0; n < kMissions; ++n) {
    EXPECT_EQ(scene.object(indexed("cameras", n))->activeSelf(), n == 6) << n;
  }
  EXPECT_TRUE(scene.level.stage.shown("Career6"));
}

// Scene files and the console start the intros by their names.
TEST_F(CareerTest, EachIntroIsReachedByItsName) {
  // With a mode that had its own intro, a camera could be on before any operation was invoked, and
  // the check at the end would prove less.
  game::MainMenu::ModeNo = 1;  // no intro of its own
  CareerScene& scene = build();
  const TypeInfo* type = Registry::instance().find("GameManager");
  ASSERT_NE(type, nullptr);
  for (int level = 1; level <= kMissions; ++level) {
    // The operations are named from level1 to level10, one above the index of the camera that each
    // turns on.
    const OperationInfo* operation = type->operation("level" + std::to_string(level));
    ASSERT_NE(operation, nullptr) << level;
    operation->invoke(*scene.level.stage.manager, 0, "");
  }
  // All ten intros now run side by side. Five frames are enough for level 1, whose camera comes on
  // a frame late, and far short of 8.32 s, when level 4 is the first to hide its camera.
  run(0.1);
  for (int k = 0; k < kMissions; ++k) EXPECT_TRUE(scene.object(indexed("cameras", k))->activeSelf()) << k;
}

}  // namespace
