// The gameplay buttons: pause and resume, the control-scheme cycle, restart, next level
// and home, with the adverts, loads, time scale and volume each one promises.
#include <gtest/gtest.h>

#include "gameplay_fixture.h"
#include "manager_scene.h"

using namespace platform;
using namespace gameplay_testing;

namespace {

// Presses the gameplay buttons on a manager in an otherwise empty scene and checks what follows:
// adverts, panels, time scale, volume and scene switches. Buttons are called directly or by
// operation name, then frames are run to let waits and background loads finish. Advert and switch
// counts are compared with values read before the press where earlier steps may have raised them.
// The parameterised tests repeat the next-level rules for each of the four modes. The root count
// below shows whether a restart created a loader object, and whether a second press added another.
int sceneLoaderObjects(const Scene& scene) {
  int count = 0;
  for (GameObject* root : scene.roots()) count += root->name() == "SceneLoaderObject";
  return count;
}

TEST_F(GameplayTest, PauseFreezesAndSilencesWithOneAdvertAndResumeRestoresTheStoredVolume) {
  // A value other than full volume, so that resuming has to read the store rather than simply set
  // 1.
  store->setFloat("musicvolume", 0.6f);
  ManagerScene stage(world.emptyScene("gameplay"));
  world.frames(1);
  stage.manager->pausebtn();
  EXPECT_EQ(ads.counts().interstitial, 1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f);
  world.frames(3);
  stage.manager->Resbtn();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.6f);
  EXPECT_EQ(ads.counts().interstitial, 1);
}

// The panel buttons as a scene's Button calls them: by operation name.
TEST_F(GameplayTest, SmallButtonsDoWhatTheyPromise) {
  ManagerScene stage(world.emptyScene("gameplay"));
  world.frames(1);
  game::GameManager& manager = *stage.manager;
  // An ASSERT inside a lambda leaves just the lambda, so after an unknown operation name the test
  // records the failure and carries on with its later checks.
  auto press = [&manager](const char* operation) {
    Binding binding{&manager, operation};
    ASSERT_TRUE(binding.invoke()) << operation;
  };

  // Both effects of ok are undone first, so the checks after the press cannot pass on the scene's
  // starting state.
  stage.hide("controllerBtns");
  Time::setTimeScale(0.f);
  press("ok");
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(stage.shown("controllerBtns"));

  Time::setTimeScale(0.f);
  press("ook");
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);

  press("seatbealt");
  EXPECT_TRUE(stage.shown("BELT"));
  EXPECT_EQ(manager.seatbelt->plays(), 1);

  press("minmap");
  EXPECT_NEAR(glm::distance(stage.object("minimap")->transform().position(), Vec3(143.f, 818.f, 126.2044f)), 0.f,
              1e-3f);

  const struct {
    const char* operation;
    ControlScheme scheme;
  } schemes[] = {{"Tilt", ControlScheme::Tilt}, {"Buttens", ControlScheme::Buttons}, {"Steering", ControlScheme::Wheel}};
  for (const auto& scheme : schemes) {
    press(scheme.operation);
    EXPECT_EQ(ControlSchemes::current(), scheme.scheme) << scheme.operation;
  }
}

TEST_F(GameplayTest, TheSchemeButtonCyclesTiltButtonsWheelInAFreshProcess) {
  ManagerScene stage(world.emptyScene("gameplay"));
  const struct {
    ControlScheme scheme;
    // The counter value after the press. It wraps from 2 to 0 on the third, and the fourth row
    // proves that the cycle begins again.
    int counter;
  } presses[] = {{ControlScheme::Tilt, 1}, {ControlScheme::Buttons, 2}, {ControlScheme::Wheel, 0},
                 {ControlScheme::Tilt, 1}};
  for (const auto& press : presses) {
    stage.manager->ButtonClick();
    EXPECT_EQ(ControlSchemes::current(), press.scheme);
    EXPECT_EQ(game::GameManager::clickCounter, press.counter);
  }
}

TEST_F(GameplayTest, RestartReloadsGameplayInTheBackgroundWithOneAdvertAndOneLoader) {
  ManagerScene stage(world.emptyScene("gameplay"));
  world.frames(1);
  stage.manager->pausebtn();
  // Read after the pause, which shows an advert of its own, so the difference counts the restart's
  // alone.
  const int advertsBefore = ads.counts().interstitial;
  const std::uint64_t switchesBefore = switches();

  stage.manager->restart();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f) << "unfrozen at once, or the loading would never end";
  EXPECT_EQ(ads.counts().interstitial, advertsBefore + 1);
  EXPECT_TRUE(stage.shown("loadpane"));
  EXPECT_FALSE(stage.shown("kivcam"));
  stage.manager->restart();  // a second press before the switch
  EXPECT_EQ(sceneLoaderObjects(*world.scene()), 1);

  ASSERT_TRUE(framesUntilSwitch(switchesBefore));
  EXPECT_EQ(sceneName(), "gameplay");
}

TEST_F(GameplayTest, RestartUsesTheManagersOwnLoaderWhenItHasOne) {
  ManagerScene stage(world.emptyScene("gameplay"));
  // With a loader on the manager's own object, restart should use it and create no
  // SceneLoaderObject in the scene.
  stage.manager->gameObject().addComponent<game::SceneLoader>();
  world.frames(1);
  const std::uint64_t switchesBefore = switches();
  stage.manager->restart();
  EXPECT_EQ(sceneLoaderObjects(*world.scene()), 0);
  EXPECT_TRUE(framesUntilSwitch(switchesBefore));
}

TEST_F(GameplayTest, RestartsLoadingPanelGivesWayAfterTwoSecondsIfTheSceneIsStillThere) {
  // A build without the gameplay scene: the load never comes, the panel still closes.
  Engine::instance().scenes().setBuildList({"splash", "MainMenu"});
  ManagerScene stage(world.emptyScene("gameplay"));
  world.frames(1);
  stage.manager->restart();
  // 1.9 s and then 2.1 s lie on either side of the two-second limit, so a panel closing clearly
  // early or late fails.
  world.advance(1.9);
  EXPECT_TRUE(stage.shown("loadpane"));
  world.advance(0.2);
  EXPECT_FALSE(stage.shown("loadpane"));
  EXPECT_TRUE(stage.shown("kivcam"));
}

TEST_F(GameplayTest, HomeShowsThreeAdvertsAndOpensTheMenuAfterASecondWithTheStoredVolume) {
  store->setFloat("musicvolume", 0.4f);
  ManagerScene stage(world.emptyScene("gameplay"));
  world.frames(1);
  // Sets up the state a pause leaves, silent and frozen, so home has to undo both.
  AudioListener::setVolume(0.f);
  Time::setTimeScale(0.f);
  stage.manager->home();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(stage.shown("loadpane"));
  EXPECT_EQ(ads.counts().interstitial, 1);
  // The steps to 0.95 s and 1.05 s bracket the one-second wait. The volume stays at 0 until the
  // menu opens and does not come back with the press.
  world.advance(0.95);
  EXPECT_EQ(sceneName(), "gameplay");
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f);
  world.advance(0.1);
  EXPECT_EQ(sceneName(), "MainMenu");
  // The first advert came with the press; the other two came by the time the menu opened.
  EXPECT_EQ(ads.counts().interstitial, 3);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.4f);
}

// RETRY, HOME and NEXT each change the level once, whichever of them a second tap hits.
TEST_F(GameplayTest, AfterOneLevelChangeStartsTheOtherButtonsDoNothing) {
  struct Case {
    const char* first;
    const char* second;
    int adverts;
    const char* landsIn;
  };
  // Each row expects the adverts and destination of the first button alone: home shows three, the
  // others one. A second button that still acted would change the count, the scene or the level
  // index.
  for (const Case& c : {Case{"home", "home", 3, "MainMenu"}, Case{"home", "restart", 3, "MainMenu"},
                        Case{"restart", "home", 1, "gameplay"}, Case{"restart", "nextLevel", 1, "gameplay"},
                        Case{"nextLevel", "home", 1, "gameplay"}}) {
    game::MainMenu::ModeNo = 1;
    game::Level_Selection::parkinglevel = 2;
    ManagerScene stage(world.emptyScene("gameplay"));
    world.frames(1);
    // The advert and switch counts carry on from one row to the next, so each row measures from
    // its own start.
    const int advertsBefore = ads.counts().interstitial;
    const std::uint64_t switchesBefore = switches();
    for (const char* operation : {c.first, c.second}) {
      ASSERT_TRUE((Binding{stage.manager, operation}.invoke()));
      world.frames(1);
    }
    // Home and next level wait a second before loading, about 50 frames of 0.02 s, so the helper's
    // default of 10 frames would give up too soon.
    ASSERT_TRUE(framesUntilSwitch(switchesBefore, 200)) << c.first << " then " << c.second;
    // Extra frames in which a second load, had one been started, could still switch the scene.
    world.frames(3);
    EXPECT_EQ(ads.counts().interstitial, advertsBefore + c.adverts) << c.first << " then " << c.second;
    EXPECT_EQ(sceneName(), c.landsIn) << c.first << " then " << c.second;
    EXPECT_EQ(switches(), switchesBefore + 1) << c.first << " then " << c.second;
    // The conversion to std::string makes this compare the text; two const char* would compare
    // addresses.
    EXPECT_EQ(game::Level_Selection::parkinglevel, std::string(c.first) == "nextLevel" ? 3 : 2);
  }
}

// Next level, for each mode: only the played mode's index counts and moves.
class NextLevel : public GameplayTest, public ::testing::WithParamInterface<int> {
 protected:
  // Returns a reference, so the same mapping serves to set the indices and to check them. Mode 3
  // falls to the default.
  static int& indexOf(int mode) {
    switch (mode) {
      case 0: return game::Level_Selection::LevelNO;
      case 1: return game::Level_Selection::parkinglevel;
      case 2: return game::Level_Selection::ProParking;
      default: return game::Level_Selection::Racinglvl;
    }
  }
  // The played mode at `played`, every other mode at `others`.
  static void setIndices(int mode, int played, int others) {
    for (int m = 0; m < 4; ++m) indexOf(m) = m == mode ? played : others;
  }
};

TEST_P(NextLevel, AdvancesOnlyThePlayedModeAndLoadsGameplayASecondLater) {
  const int mode = GetParam();
  game::MainMenu::ModeNo = mode;
  // If next level looked at another mode's index it would take this for the last level and open
  // the menu.
  setIndices(mode, 3, kLevels - 1);  // every other mode sits at its last level
  ManagerScene stage(world.emptyScene("gameplay"));
  world.frames(1);
  // A race opens frozen on its briefing; the panels with a next-level button show in time
  // that runs.
  stage.manager->ook();
  const std::uint64_t switchesBefore = switches();

  stage.manager->nextLevel();
  for (int m = 0; m < 4; ++m) EXPECT_EQ(indexOf(m), m == mode ? 4 : kLevels - 1) << "mode " << m;
  EXPECT_EQ(ads.counts().interstitial, 1);
  EXPECT_TRUE(stage.shown("loadpane"));
  world.advance(0.95);
  EXPECT_EQ(switches(), switchesBefore);
  world.advance(0.1);
  EXPECT_EQ(switches(), switchesBefore + 1);
  EXPECT_EQ(sceneName(), "gameplay");
}

TEST_P(NextLevel, AtThePlayedModesLastLevelOpensTheMenuAtOnceWithoutAdvertOrPanel) {
  const int mode = GetParam();
  game::MainMenu::ModeNo = mode;
  // Here the other modes sit at 0, so reading the wrong index would move on a level instead of
  // opening the menu.
  setIndices(mode, kLevels - 1, 0);
  ManagerScene stage(world.emptyScene("gameplay"));
  world.frames(1);

  stage.manager->nextLevel();
  EXPECT_EQ(indexOf(mode), kLevels - 1);
  EXPECT_EQ(ads.counts().interstitial, 0);
  EXPECT_FALSE(stage.shown("loadpane"));
  // A single frame is enough because this path skips the one-second wait.
  world.frames(1);
  EXPECT_EQ(sceneName(), "MainMenu");
}

TEST_P(NextLevel, AnIndexPastTheLastLevelOpensTheMenuLikeTheLastLevel) {
  const int mode = GetParam();
  game::MainMenu::ModeNo = mode;
  // The first index past the end and one well beyond it: a test for equality with the last level
  // would let both through.
  for (int past : {kLevels, kLevels + 5}) {
    setIndices(mode, past, 0);
    ManagerScene stage(world.emptyScene("gameplay"));
    world.frames(1);
    stage.manager->nextLevel();
    EXPECT_EQ(indexOf(mode), past) << "no index is added past the end";
    world.frames(1);
    EXPECT_EQ(sceneName(), "MainMenu") << "index " << past;
  }
}

// A double tap on NEXT while the level changes: one level further, one advert, one load.
TEST_P(NextLevel, ASecondTapWhileTheLevelChangesDoesNothing) {
  const int mode = GetParam();
  game::MainMenu::ModeNo = mode;
  // From kLevels - 2 the first tap reaches the last level, where a second tap that counted would
  // open the menu.
  for (int played : {3, kLevels - 2}) {  // from the second-last level a skip would land in the menu
    setIndices(mode, played, 0);
    ManagerScene stage(world.emptyScene("gameplay"));
    world.frames(1);
    const int advertsBefore = ads.counts().interstitial;
    const std::uint64_t switchesBefore = switches();
    stage.manager->nextLevel();
    world.advance(0.5);
    stage.manager->nextLevel();
    EXPECT_EQ(indexOf(mode), played + 1);
    EXPECT_EQ(ads.counts().interstitial, advertsBefore + 1);
    // This makes 1.1 s since the first tap but just 0.6 s since the second, so the switch also
    // proves that the second tap did not restart the wait.
    world.advance(0.6);
    EXPECT_EQ(switches(), switchesBefore + 1);
    EXPECT_EQ(sceneName(), "gameplay");
  }
}

TEST_P(NextLevel, WorksFromAWinPanelWithTheGamePausedBehindIt) {
  const int mode = GetParam();
  game::MainMenu::ModeNo = mode;
  setIndices(mode, 2, 0);
  ManagerScene stage(world.emptyScene("gameplay"));
  world.frames(1);
  const std::uint64_t switchesBefore = switches();
  // Pausing sets the time scale to 0, and the load must still arrive about a second after the
  // press.
  stage.manager->pausebtn();
  stage.manager->nextLevel();
  world.advance(1.1);
  EXPECT_EQ(switches(), switchesBefore + 1);
  EXPECT_EQ(indexOf(mode), 3);
}

std::string modeName(const ::testing::TestParamInfo<int>& info) {
  // Indexed by mode, in the order indexOf uses. GoogleTest allows no spaces or hyphens in these
  // names, hence the underscore.
  static const char* const names[] = {"career", "parking", "pro_parking", "racing"};
  return names[info.param];
}

// A new mode needs an entry in modeName's array and a case in indexOf, whose default would
// otherwise treat it as racing.
INSTANTIATE_TEST_SUITE_P(EachMode, NextLevel, ::testing::Values(0, 1, 2, 3), modeName);

}  // namespace
