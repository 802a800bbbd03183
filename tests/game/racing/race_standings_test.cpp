// The race position: progress along the racing line orders the cars, the HUD shows the
// player's place of the field, and once the judge has the player over the line the place
// is fixed and written on the win and fail panels.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/racing/race_standings.h"
#include "game/racing/racing_fail_win.h"
#include "game/gameplay/gameplay_fixture.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

namespace {

// A lap of a 100 m square, north from its south-west corner: it ends where it began, at
// the finish line 10 m up its first side.
const std::vector<platform::Vec3> kLap = {{0, 0, 0},  {0, 0, -100}, {100, 0, -100}, {100, 0, 0},
                                             {0, 0, 0}, {0, 0, -10},  {0, 0, -40}};

class Standings : public gameplay_testing::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    platform::Scene& scene = world.emptyScene("gameplay");
    platform::GameObject& lineObject = scene.createObject("RacingLine");
    line = &lineObject.addComponent<platform::Route>();
    for (std::size_t i = 0; i < kLap.size(); ++i) {
      platform::GameObject& point = scene.createObject("P" + std::to_string(i), &lineObject.transform());
      point.transform().setPosition(kLap[i]);
      line->waypoints.push_back(&point.transform());
    }
    platform::GameObject& finish = scene.createObject("Finish");
    finish.transform().setPosition({0, 0, -10});
    judge = &finish.addComponent<game::RacingFailWin>();

    player = &scene.createObject("RaceCar");
    for (int n = 0; n < 2; ++n) {
      platform::GameObject& rival = scene.createObject("Rival" + std::to_string(n + 1));
      rival.addComponent<platform::AIDriver>().setEnabled(false);
      rivals.push_back(&rival);
    }
    auto label = [&](const std::string& name) {
      return &scene.createObject(name).addComponent<platform::TextLabel>();
    };
    platform::GameObject& holder = scene.createObject("Standings");
    standings = &holder.addComponent<game::RaceStandings>();
    standings->line = line;
    standings->finishLine = &finish.transform();
    standings->playerCar = player;
    standings->opponents = rivals;
    standings->judge = judge;
    standings->positionText = label("Place");
    standings->winTitle = label("WinTitle");
    standings->winSubtitle = label("WinSubtitle");
    standings->failTitle = label("FailTitle");
    standings->failSubtitle = label("FailSubtitle");

    // The grid: just past the finish, the player in front.
    place(player, {0, 0, -20});
    place(rivals[0], {2, 0, -16});
    place(rivals[1], {0, 0, -12});
    world.frames(1);
  }

  static void place(platform::GameObject* car, platform::Vec3 at) { car->transform().setPosition(at); }
  // Drives a car from the lap's start to `metres` along it, 3 m a frame, as a car would.
  void driveTo(platform::GameObject* car, float metres) {
    float covered = 0.f;
    for (std::size_t i = 0; i + 1 < kLap.size(); ++i) {
      const float leg = glm::length(kLap[i + 1] - kLap[i]);
      for (float s = 0.f; s < leg; s += 3.f) {
        if (covered + s > metres) return;
        place(car, kLap[i] + (kLap[i + 1] - kLap[i]) * (s / leg));
        world.frames(1);
      }
      covered += leg;
    }
  }
  void release() {
    for (platform::GameObject* rival : rivals) rival->getComponent<platform::AIDriver>()->setEnabled(true);
  }
  std::string shown() const { return standings->positionText->text; }

  platform::Route* line = nullptr;
  game::RacingFailWin* judge = nullptr;
  game::RaceStandings* standings = nullptr;
  platform::GameObject* player = nullptr;
  std::vector<platform::GameObject*> rivals;
};

TEST_F(Standings, TheLapEndsAtTheFinishsLastPassNotAtTheGridBesideIt) {
  EXPECT_NEAR(standings->finishDistance(), 410.f, 0.01f);
  EXPECT_EQ(shown(), "1 / 3");
  EXPECT_EQ(standings->carsInRace(), 3);
}

TEST_F(Standings, ThePlaceFollowsProgressAlongTheLine) {
  release();
  driveTo(rivals[1], 150.f);
  EXPECT_EQ(shown(), "2 / 3");
  driveTo(rivals[0], 120.f);
  EXPECT_EQ(shown(), "3 / 3");
  driveTo(player, 130.f);
  EXPECT_EQ(shown(), "2 / 3");
  driveTo(player, 300.f);
  EXPECT_EQ(shown(), "1 / 3");
  EXPECT_EQ(standings->opponentsFinished(), 0);
}

TEST_F(Standings, AWinIsFirstPlaceOnTheWinPanel) {
  release();
  driveTo(player, 409.f);
  judge->win = true;
  world.frames(1);
  EXPECT_EQ(standings->place(), 1);
  EXPECT_EQ(standings->winTitle->text, "YOU WIN!");
  EXPECT_EQ(standings->winSubtitle->text, "Finished 1st of 3");
  EXPECT_GE(standings->playerTime(), 0.0);
}

TEST_F(Standings, ALossNamesThePlaceOnTheFailPanelAndStaysFixed) {
  release();
  driveTo(rivals[1], 420.f);
  driveTo(rivals[0], 415.f);
  EXPECT_EQ(standings->opponentsFinished(), 2);
  EXPECT_GE(standings->slowestOpponentTime(), 0.0);
  driveTo(player, 409.f);
  judge->lose = true;
  judge->win = true;
  world.frames(1);
  EXPECT_EQ(standings->failTitle->text, "RACE LOST");
  EXPECT_EQ(standings->failSubtitle->text, "Finished 3rd of 3");
  EXPECT_EQ(shown(), "3 / 3");
  // Rolling out past the stopped rivals changes nothing.
  driveTo(player, 440.f);
  EXPECT_EQ(shown(), "3 / 3");
}

TEST_F(Standings, TheJudgeHasTheLastWordInAPhotoFinish) {
  release();
  driveTo(rivals[0], 411.f);  // a nose ahead by the line's measure
  driveTo(player, 410.f);
  judge->win = true;  // but the player's car was first into the trigger
  world.frames(1);
  EXPECT_EQ(standings->place(), 1);
  EXPECT_EQ(standings->winSubtitle->text, "Finished 1st of 3");
}

}  // namespace
