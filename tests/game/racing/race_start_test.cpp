// The race starts, level by level, against the table of the ten races: what each step
// shows and hides, the countdown's displays and sounds, the follow camera, the drag of the
// player's car and the release of the opponents, with the time of each step measured from
// the briefing's dismissal.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "game/gameplay/gameplay_fixture.h"
#include "race_stage.h"

namespace {

using racing_testing::RaceStage;

struct StartRow {
  int level;                // as the player counts
  std::vector<int> cameras;  // intro cameras, in order
  bool hidesFollowCamera;
  std::array<double, 5> waits;
  bool dragZero;
  int releaseStep;
};

const StartRow kRows[] = {
    {1, {0, 1}, true, {0.5, 2, 2, 2, 0.5}, false, 5},
    {2, {2, 3}, true, {2, 3, 2, 1, 1.5}, false, 4},
    {3, {4, 5, 6}, true, {0.5, 2.5, 3, 5, 1}, true, 4},
    {4, {7, 8, 9}, false, {0.5, 2.5, 2, 2, 1.5}, false, 4},
    {5, {10, 11, 12}, false, {0.5, 1.5, 2, 5, 1.5}, false, 4},
    {6, {13, 14, 15}, false, {0.5, 1.5, 3, 4, 1.5}, true, 4},
    {7, {16, 17, 18}, false, {0.5, 1.5, 2, 2, 1}, true, 4},
    {8, {19, 20, 21}, false, {0.5, 2.5, 2, 3, 1.5}, true, 4},
    {9, {22, 23, 24}, false, {0.5, 1.5, 2, 2, 1.5}, false, 4},
    {10, {25, 26, 27}, false, {0.5, 1.5, 2, 2, 1.5}, false, 4},
};

constexpr double kJustBefore = 0.05;
constexpr double kJustAfter = 0.05;

class RaceStart : public gameplay_testing::GameplayTest {
 protected:
  RaceStage& open(int levelNumber) {
    game::MainMenu::ModeNo = 3;
    game::Level_Selection::Racinglvl = levelNumber - 1;
    race = std::make_unique<RaceStage>(world.emptyScene("gameplay"));
    world.frames(1);
    return *race;
  }
  // The briefing's START: hides the panel and lets time run again.
  void dismiss() {
    race->briefing->setActive(false);
    race->stage.manager->ook();
    dismissedAt = platform::Time::time();
  }
  // Frames until `seconds` of game time have passed since the dismissal.
  void runUntil(double seconds) {
    while (platform::Time::time() - dismissedAt < seconds - 1e-9) world.frames(1);
  }

  std::unique_ptr<RaceStage> race;
  double dismissedAt = 0.0;
};

class EachRace : public RaceStart, public ::testing::WithParamInterface<StartRow> {};

TEST_P(EachRace, FollowsItsRowOfTheTableStepByStep) {
  const StartRow& row = GetParam();
  RaceStage& r = open(row.level);
  const std::vector<int>& cams = row.cameras;
  const double* w = row.waits.data();
  SCOPED_TRACE("race " + std::to_string(row.level));

  // Step 0, in the scene's first frame: the race car on the level's start point, the
  // briefing over the first shot, the world frozen.
  const int k = row.level - 1;
  EXPECT_TRUE(r.raceCar->activeSelf());
  const platform::Vec3 at = r.raceCar->transform().position();
  const platform::Vec3 want = racing_testing::raceStartPosition(k);
  EXPECT_NEAR(at.x, want.x, 1e-4f);
  EXPECT_NEAR(at.y, want.y, 1e-4f);
  EXPECT_NEAR(at.z, want.z, 1e-4f);
  EXPECT_NEAR(r.raceCar->transform().eulerAngles().y, racing_testing::raceStartAngles(k).y, 1e-3f);
  EXPECT_TRUE(r.briefing->activeSelf());
  EXPECT_EQ(platform::Time::timeScale(), 0.f);
  EXPECT_FALSE(r.stage.shown("controllerBtns"));
  EXPECT_EQ(r.stage.object("kivcam")->activeSelf(), !row.hidesFollowCamera);
  EXPECT_EQ(r.camerasShown(), std::vector<int>{cams[0]});
  EXPECT_EQ(r.displayShown(), "");
  EXPECT_FALSE(r.opponentsDriving());

  // Never dismissed, nothing moves on.
  world.advance(20.0);
  EXPECT_EQ(r.displayShown(), "");
  EXPECT_EQ(r.stage.manager->countdown->plays(), 0);
  EXPECT_EQ(r.camerasShown(), std::vector<int>{cams[0]});

  dismiss();
  runUntil(w[0] - kJustBefore);
  EXPECT_EQ(r.displayShown(), "");

  // Step 1: "3" with its beep.
  runUntil(w[0] + kJustAfter);
  EXPECT_EQ(r.displayShown(), "3");
  EXPECT_EQ(r.stage.manager->countdown->plays(), 1);
  EXPECT_EQ(r.camerasShown(), std::vector<int>{cams[0]});

  // Step 2: the second shot, "2".
  const double step2 = w[0] + w[1];
  runUntil(step2 - kJustBefore);
  EXPECT_EQ(r.displayShown(), "3");
  runUntil(step2 + kJustAfter);
  EXPECT_EQ(r.displayShown(), "2");
  EXPECT_EQ(r.stage.manager->countdown->plays(), 2);
  EXPECT_EQ(r.camerasShown(), std::vector<int>{cams[1]});

  // Step 3: the third shot where the race has one, "1".
  const double step3 = step2 + w[2];
  runUntil(step3 - kJustBefore);
  EXPECT_EQ(r.displayShown(), "2");
  runUntil(step3 + kJustAfter);
  EXPECT_EQ(r.displayShown(), "1");
  EXPECT_EQ(r.stage.manager->countdown->plays(), 3);
  EXPECT_EQ(r.camerasShown(), std::vector<int>{cams.back()});

  // Step 4: the start signal.
  const double step4 = step3 + w[3];
  runUntil(step4 - kJustBefore);
  EXPECT_EQ(r.displayShown(), "1");
  EXPECT_EQ(r.stage.manager->buzzer->plays(), 0);
  EXPECT_FALSE(r.stage.shown("CntrlBtnRaceMode"));
  EXPECT_EQ(r.stage.object("kivcam")->activeSelf(), !row.hidesFollowCamera);
  EXPECT_FALSE(r.opponentsDriving());
  EXPECT_FLOAT_EQ(r.body->drag, racing_testing::kSceneDrag);
  runUntil(step4 + kJustAfter);
  EXPECT_EQ(r.displayShown(), "GO");
  EXPECT_EQ(r.stage.manager->buzzer->plays(), 1);
  EXPECT_EQ(r.stage.manager->countdown->plays(), 3);
  EXPECT_TRUE(r.camerasShown().empty());
  EXPECT_TRUE(r.stage.shown("kivcam"));
  EXPECT_TRUE(r.stage.shown("CntrlBtnRaceMode"));
  EXPECT_FLOAT_EQ(r.body->drag, row.dragZero ? 0.f : racing_testing::kSceneDrag);
  EXPECT_EQ(r.opponentsDriving(), row.releaseStep == 4);

  // Step 5: the signal goes out; race 1's opponents go only now.
  const double step5 = step4 + w[4];
  runUntil(step5 - kJustBefore);
  EXPECT_EQ(r.displayShown(), "GO");
  EXPECT_EQ(r.opponentsDriving(), row.releaseStep == 4);
  runUntil(step5 + kJustAfter);
  EXPECT_EQ(r.displayShown(), "");
  EXPECT_TRUE(r.opponentsDriving());
  EXPECT_TRUE(r.stage.shown("kivcam"));
  EXPECT_FALSE(r.stage.shown("controllerBtns"));
}

INSTANTIATE_TEST_SUITE_P(TenRaces, EachRace, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<StartRow>& info) {
                           return "race" + std::to_string(info.param.level);
                         });

TEST_F(RaceStart, EachRaceIsReachableByItsOwnName) {
  for (int level = 1; level <= 10; ++level) {
    RaceStage& r = open(1);  // the scene's own start runs race 1; the named one runs on top
    dismiss();
    runUntil(7.0);
    game::Level_Selection::Racinglvl = level - 1;
    const platform::TypeInfo* type = platform::Registry::instance().find("GameManager");
    ASSERT_NE(type, nullptr);
    const platform::OperationInfo* start = type->operation("racelvl" + std::to_string(level));
    ASSERT_NE(start, nullptr) << level;
    for (int n = 0; n < 28; ++n) r.camera(n)->setActive(false);
    start->invoke(*r.stage.manager, 0, "");
    const int first = kRows[level - 1].cameras[0];
    EXPECT_EQ(r.camerasShown(), std::vector<int>{first}) << level;
    EXPECT_EQ(platform::Time::timeScale(), 0.f) << level;
  }
}

TEST_F(RaceStart, APauseDuringTheCountdownHoldsTheDisplayAndTheShot) {
  RaceStage& r = open(3);
  dismiss();
  runUntil(0.5 + 2.5 + 3 + 1.0);  // a second into "1" over the third shot
  ASSERT_EQ(r.displayShown(), "1");
  r.stage.manager->pausebtn();
  world.advance(30.0);
  EXPECT_EQ(r.displayShown(), "1");
  EXPECT_EQ(r.camerasShown(), std::vector<int>{6});
  EXPECT_FALSE(r.opponentsDriving());
  r.stage.manager->Resbtn();
  runUntil(0.5 + 2.5 + 3 + 5 - kJustBefore);
  EXPECT_EQ(r.displayShown(), "1");
  runUntil(0.5 + 2.5 + 3 + 5 + kJustAfter);
  EXPECT_EQ(r.displayShown(), "GO");
  EXPECT_TRUE(r.opponentsDriving());
}

TEST_F(RaceStart, WithNoOpponentsTheSignalStillGoesOut) {
  game::MainMenu::ModeNo = 3;
  game::Level_Selection::Racinglvl = 0;
  race = std::make_unique<RaceStage>(world.emptyScene("gameplay"));
  race->stage.manager->Fakecar.clear();
  world.frames(1);
  dismiss();
  runUntil(6.5 + kJustAfter);
  EXPECT_EQ(race->displayShown(), "GO");
  runUntil(6.5 + 0.5 + kJustAfter);
  EXPECT_EQ(race->displayShown(), "");
  EXPECT_TRUE(race->stage.shown("CntrlBtnRaceMode"));
}

}  // namespace
