// The level set-up that each game mode gets when the gameplay scene starts.
#include <gtest/gtest.h>

#include "gameplay_fixture.h"
#include "manager_scene.h"

using namespace platform;
using namespace gameplay_testing;

namespace {

// One row of the table. An object named in neither shown nor hidden is not checked for that mode,
// as with proparkingObstacles in the parking row.
struct ModeCase {
  const char* title;
  int mode;
  int levelIndex;
  std::vector<std::string> shown;
  std::vector<std::string> hidden;
  float cameraHeight;  // the follow camera's default is 5
  // Compared as a whole, so order and repeats count: parking expects BGparking before seatbelt,
  // pro parking the reverse, and an empty list means nothing may play.
  std::vector<std::string> sounds;
  int rightBanners;
  const char* levelRoots;  // prefix of the root shown, none for no root
  bool placesCar;
  // The pose is read only when placesCar is true, so rows that leave the car hidden omit it.
  Vec3 carPosition{0.f};
  Vec3 carAngles{0.f};
};

// GoogleTest finds this by argument lookup and prints the title in failure messages in place of
// the raw bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.title; }

// The last row uses mode 7, outside the four known ones: no level root is shown, the car stays
// hidden and the camera keeps its default height of 5. Its levelIndex is not used, because no
// index is set for that mode.
std::vector<ModeCase> modeCases() {
  return {
      {"career", 0, 3, {"enviroment", "siren", "minimap", "timebar"}, {"chancebar"}, 5.f, {}, 1, "Career", false},
      {"parking", 1, 2, {"enviroment", "chancebar", "AIcars"}, {"minimap", "siren", "timebar"}, 6.f,
       {"BGparking", "seatbelt"}, 2, "Parking", true, parkingStartPosition(2), parkingStartAngles(2)},
      {"pro_parking", 2, 4, {"proparkingObstacles"}, {"enviroment", "siren", "minimap", "timebar", "chancebar"}, 4.f,
       {"seatbelt", "BGparking"}, 2, "ProParking", true, proParkingStartPosition(4), proParkingStartAngles(4)},
      {"racing", 3, 1, {"enviroment"}, {"AIcars", "siren", "minimap", "timebar", "chancebar"}, 5.f, {"BGRaceSound"},
       2, "Racing", false},
      {"no_such_mode", 7, 0, {"enviroment", "siren", "minimap", "timebar", "chancebar", "AIcars"},
       {"proparkingObstacles"}, 5.f, {}, 1, nullptr, false},
  };
}

class ModeSetUp : public GameplayTest, public ::testing::WithParamInterface<ModeCase> {};

// Pass -1 to require that all ten roots are hidden, since no k equals it. The prefix and index are
// printed on failure to tell the loop's rounds apart.
void expectRootShownAlone(const ManagerScene& stage, const std::string& prefix, int shownIndex) {
  for (int k = 0; k < kLevels; ++k) {
    EXPECT_EQ(stage.shown(prefix + std::to_string(k)), k == shownIndex) << prefix << k;
  }
}

// The static mode and indices are set before the scene is built, because the manager's set-up
// reads them in the single frame run here. Everything after that frame only looks at the outcome.
TEST_P(ModeSetUp, ShowsHidesPlaysAndPlacesAsTheModeAsks) {
  const ModeCase& c = GetParam();
  game::MainMenu::ModeNo = c.mode;
  // Every mode's index points somewhere else, so a set-up reading the wrong one shows.
  game::Level_Selection::LevelNO = game::Level_Selection::parkinglevel = game::Level_Selection::ProParking =
      game::Level_Selection::Racinglvl = 8;
  // Only the played mode's index moves away from 8. In the racing row Racinglvl becomes 1, so a
  // set-up that read LevelNO would show Racing8 and fail the check on the roots.
  if (c.mode == 0) game::Level_Selection::LevelNO = c.levelIndex;
  if (c.mode == 1) game::Level_Selection::parkinglevel = c.levelIndex;
  if (c.mode == 2) game::Level_Selection::ProParking = c.levelIndex;
  if (c.mode == 3) game::Level_Selection::Racinglvl = c.levelIndex;
  ManagerScene stage(world.emptyScene("gameplay"));
  world.frames(1);

  for (const std::string& name : c.shown) EXPECT_TRUE(stage.shown(name)) << name;
  for (const std::string& name : c.hidden) EXPECT_FALSE(stage.shown(name)) << name;
  EXPECT_FLOAT_EQ(stage.camera->height, c.cameraHeight);
  EXPECT_FLOAT_EQ(stage.camera->distance, 10.f);
  EXPECT_EQ(audio.played, c.sounds);
  EXPECT_EQ(ads.counts().bannerRight, c.rightBanners);
  EXPECT_EQ(ads.counts().hideLeft, 1);
  EXPECT_EQ(ads.counts().bannerLeft, 0);
  EXPECT_EQ(ads.counts().interstitial, 0);
  EXPECT_EQ(game::GameManager::mnger, stage.manager);

  for (const char* prefix : {"Career", "Parking", "ProParking", "Racing"}) {
    // The null test has to come first, as comparing a std::string with a null char pointer is
    // undefined.
    const bool played = c.levelRoots && std::string(prefix) == c.levelRoots;
    expectRootShownAlone(stage, prefix, played ? c.levelIndex : -1);
  }

  EXPECT_EQ(stage.car->activeSelf(), c.placesCar);
  if (c.placesCar) {
    const Vec3 position = stage.car->transform().position();
    EXPECT_NEAR(glm::distance(position, c.carPosition), 0.f, 1e-4f);
    const Quat expected = quatFromEulerDegrees(c.carAngles);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(stage.car->transform().rotation(), expected)), 1.f, 1e-5f);
  }
  // Pro parking places the car too but leaves the speed at 0; only mode 1 expects 20.
  EXPECT_FLOAT_EQ(stage.carController->CurrentSpeed, c.mode == 1 ? 20.f : 0.f);
}

// The title becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(EveryMode, ModeSetUp, ::testing::ValuesIn(modeCases()),
                         [](const auto& info) { return std::string(info.param.title); });

// When stored is false nothing is written and storedVolume is ignored; the expected value is then
// the default of 1.
struct VolumeCase {
  const char* title;
  bool stored;
  float storedVolume;
  float expected;
};

void PrintTo(const VolumeCase& c, std::ostream* out) { *out << c.title; }

class StartRestores : public GameplayTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(StartRestores, TimeScaleAndThePlayersVolume) {
  const VolumeCase& c = GetParam();
  if (c.stored) store->setFloat("musicvolume", c.storedVolume);
  // As a paused or failed level left them.
  Time::setTimeScale(0.f);
  // Starting from 0, the stored row must raise the volume to 0.35 and the absent row to 1. The
  // stored_silence row guards another mistake: taking a saved 0 for no saved value, which would
  // give 1.
  AudioListener::setVolume(0.f);
  ManagerScene stage(world.emptyScene("gameplay"));
  world.frames(1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Volumes, StartRestores,
                         ::testing::Values(VolumeCase{"stored", true, 0.35f, 0.35f},
                                           VolumeCase{"stored_silence", true, 0.f, 0.f},
                                           VolumeCase{"absent", false, 0.f, 1.f}),
                         [](const auto& info) { return std::string(info.param.title); });

// The label shows the current mode's index plus one: parkinglevel 4 reads as 5. LevelNO is held at
// 0, so a label that followed the career index would read 1 and fail.
TEST_F(GameplayTest, LevelLabelShowsTheLevelFromTheFirstFrameAndFollowsTheIndex) {
  game::MainMenu::ModeNo = 1;
  game::Level_Selection::parkinglevel = 4;
  game::Level_Selection::LevelNO = 0;
  ManagerScene stage(world.emptyScene("gameplay"));
  world.frames(1);
  EXPECT_EQ(stage.label->text, "5");
  game::Level_Selection::parkinglevel = 6;
  // One frame after the index changes is enough, which requires the label to be refreshed while
  // the level runs and not just at its start.
  world.frames(1);
  EXPECT_EQ(stage.label->text, "7");
  // Outside the four modes the number on show stays.
  game::MainMenu::ModeNo = 5;
  world.frames(1);
  EXPECT_EQ(stage.label->text, "7");
}

// Index 12 lies beyond both ten-element lists, so each lookup must log its own line with the
// field, the index and the size. Without a start point the car stays hidden, while the minimap and
// the two right banners come out as in an ordinary parking level.
TEST_F(GameplayTest, AMissingLevelIsNamedInTheLogAndTheRestStillSetsUp) {
  game::MainMenu::ModeNo = 1;
  game::Level_Selection::parkinglevel = 12;
  ManagerScene stage(world.emptyScene("gameplay"));
  world.frames(1);
  const std::vector<std::string> log = takeLogLines();
  EXPECT_TRUE(logHas(log, "GameManager.ParkingLevels has no element 12 (it has 10)"));
  EXPECT_TRUE(logHas(log, "GameManager.startPointParking has no element 12 (it has 10)"));
  EXPECT_FALSE(stage.car->activeSelf());
  EXPECT_FALSE(stage.shown("minimap"));
  EXPECT_EQ(ads.counts().bannerRight, 2);
}

}  // namespace
