// The finish judge: who enters the finish trigger first decides, the player's crossing
// ends the race, and 5.5 s of finish camera later the win or the fail panel shows with
// the reward, the sound and the advert as a race promises.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/gameplay/player.h"
#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "game/racing/racing_fail_win.h"
#include "game/gameplay/gameplay_fixture.h"
#include "platform/motion/animator.h"
#include "platform/physics/physics.h"

namespace {

// The finish of a race already under way: the judge on its trigger, the player's car,
// the panels, the finish camera, the race controls shown, the race music playing.
class Finish : public gameplay_testing::GameplayTest {
 protected:
  // The race is wired by hand: the manager, the player's rules, the panels and the cameras are
  // linked by plain pointers before the first frame runs. The tests then call OnTriggerEnter
  // themselves instead of driving a car through the collider, so the judge's reaction is tested
  // apart from the physics.
  void SetUp() override {
    GameplayTest::SetUp();
    game::MainMenu::ModeNo = -1;  // a manager that sets no mode up: the race is staged here
    platform::Scene& scene = world.emptyScene("gameplay");
    manager = &make(scene, "GameManager").addComponent<game::GameManager>();
    // The kivcam starts active, the default of make(), so that its going off at the crossing can
    // be seen. The camcar further down starts inactive for the opposite check.
    manager->kivcam = &make(scene, "kivcam");
    manager->BGRaceSound = &make(scene, "BGRaceSound").addComponent<platform::SoundSource>();
    manager->BGRaceSound->clip.name = "race_bg";

    car = &make(scene, "RaceCar");
    car->setTag("Player");
    carBody = &car->addComponent<platform::RigidBody>();
    // This scene has no ground, so gravity is off to keep the car from falling during the long
    // advances.
    carBody->useGravity = false;
    rules = &car->addComponent<game::player>();
    rules->playercar = car;
    // Both panels start hidden, so a panel found active later was shown by the outcome and not
    // left over from the staging.
    rules->WinPanelpark = &make(scene, "WinPanelpark", false);
    rules->failpanelpark = &make(scene, "failpanelpark", false);
    rules->winpanel = &make(scene, "winpanel").addComponent<platform::SoundSource>();
    rules->winpanel->clip.name = "win_sting";

    camcar = &make(scene, "camcar", false);
    camcarAnimator = &camcar->addComponent<platform::Animator>();
    controls = &make(scene, "CntrlBtnRaceMode");

    platform::GameObject& line = make(scene, "Finish");
    trigger = &line.addComponent<platform::BoxCollider>();
    trigger->isTrigger = true;
    judge = &line.addComponent<game::RacingFailWin>();
    judge->p = rules;
    judge->mngr = manager;
    judge->camcar = camcar;
    judge->CntrlBtnRaceMode = controls;

    // The first frame runs once the pointers are set. The music starts after it, so each test
    // begins with BGRaceSound playing and can tell when it is stopped.
    world.frames(1);
    manager->BGRaceSound->play();
  }

  // The active flag is set before the caller adds components, so the camcar's Animator is added to
  // an object that is already inactive.
  platform::GameObject& make(platform::Scene& scene, const std::string& name, bool active = true) {
    platform::GameObject& created = scene.createObject(name);
    created.setActive(active);
    return created;
  }
  // A rival needs both the body and the driver: aiDriving() and drag() fetch those components and
  // use them without a null check. It joins the current scene, so it can also be made in the
  // middle of a race.
  platform::GameObject& opponent(const std::string& name) {
    platform::GameObject& rival = make(*world.scene(), name);
    rival.setTag("opponent");
    rival.addComponent<platform::RigidBody>().useGravity = false;
    rival.addComponent<platform::AIDriver>();
    return rival;
  }
  static bool aiDriving(platform::GameObject& rival) { return rival.getComponent<platform::AIDriver>()->enabled(); }
  static float drag(platform::GameObject& object) { return object.getComponent<platform::RigidBody>()->drag; }
  int interstitials() const { return ads.counts().interstitial; }
  int storedInt(const std::string& key) const { return store->getInt(key); }

  // These pointers own nothing. They refer to objects and components that SetUp creates in the
  // scene, so they must not be used once that scene is gone.
  game::GameManager* manager = nullptr;
  platform::GameObject* car = nullptr;
  platform::RigidBody* carBody = nullptr;
  game::player* rules = nullptr;
  platform::GameObject* camcar = nullptr;
  platform::Animator* camcarAnimator = nullptr;
  platform::GameObject* controls = nullptr;
  platform::BoxCollider* trigger = nullptr;
  game::RacingFailWin* judge = nullptr;
};

TEST_F(Finish, FieldsAreDeclaredInTheJudgesOrder) {
  const platform::TypeInfo* type = platform::Registry::instance().find("RacingFailWin");
  ASSERT_NE(type, nullptr);
  std::vector<std::string> names;
  for (const platform::FieldInfo& field : type->fields) names.push_back(field.name);
  // Comparing whole vectors fixes the order as well as the names, so adding, dropping or swapping
  // a field fails here. Note that mngr and mangr are two separate fields; SetUp fills the first.
  EXPECT_EQ(names, (std::vector<std::string>{"p", "mngr", "camcar", "CntrlBtnRaceMode", "racewin", "win", "lose",
                                             "mangr"}));
}

TEST_F(Finish, PlayerFirstShowsTheFinishCameraThenTheWinPanelWithItsReward) {
  // Both stored values start at known numbers so the reward shows as a difference: cash goes from
  // 500 to 1500, and Racing from 2 to 3 because race 2 is level with the stored 2.
  store->setInt("TotalCash", 500);
  game::Level_Selection::Racinglvl = 2;
  store->setInt("Racing", 2);

  judge->OnTriggerEnter(*car);
  // At once, in the frame of the crossing.
  EXPECT_TRUE(judge->win);
  EXPECT_FALSE(trigger->enabled());
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_TRUE(camcar->activeSelf());
  EXPECT_FALSE(manager->kivcam->activeSelf());
  EXPECT_FLOAT_EQ(carBody->drag, 4.f);

  // Two checks bracket the delay: at 0.45 s the animator flag is still off and at 0.55 s it is on,
  // so the switch falls in between without the test depending on the exact frame.
  world.advance(0.45);
  EXPECT_FALSE(camcarAnimator->getBool("RaceWin"));
  world.advance(0.1);
  EXPECT_TRUE(camcarAnimator->getBool("RaceWin"));

  world.advance(4.9);  // 5.45 s after the crossing
  EXPECT_FALSE(rules->WinPanelpark->activeSelf());
  EXPECT_TRUE(manager->BGRaceSound->isPlaying());
  EXPECT_EQ(interstitials(), 0);

  // This brings the time to 5.55 s, just past the 5.5 s mark. Panel, sound, reward and advert are
  // all expected by now, and none of those checked at 5.45 s had come early.
  world.advance(0.1);
  EXPECT_TRUE(rules->WinPanelpark->activeSelf());
  EXPECT_FALSE(rules->failpanelpark->activeSelf());
  EXPECT_EQ(rules->winpanel->plays(), 1);
  EXPECT_FALSE(manager->BGRaceSound->isPlaying());
  EXPECT_FALSE(camcar->activeSelf());
  EXPECT_EQ(storedInt("Racing"), 3);
  EXPECT_EQ(storedInt("TotalCash"), 1500);
  EXPECT_EQ(interstitials(), 1);
  EXPECT_EQ(platform::AudioListener::volume(), 1.f);
  EXPECT_EQ(platform::Time::timeScale(), 1.f);

  // Ten more seconds show that the outcome happens once: a sequence that ran again would add
  // another 1000 cash or a second advert.
  world.advance(10.0);
  EXPECT_EQ(interstitials(), 1);
  EXPECT_EQ(storedInt("TotalCash"), 1500);
}

// One race won by a player with a given stored counter, and the counter expected afterwards.
struct UnlockRow {
  int raceIndex;
  int storedRacing;  // -1: never stored
  int racingAfter;
};

class FinishUnlock : public Finish, public ::testing::WithParamInterface<UnlockRow> {};

// The counter rises by one when the race index is at least the stored value, and otherwise stays.
// Race 6 with 2 stored gives 3, not 7, while race 1 with 5 stored leaves 5. The cash key starts
// unset, so each row ends with 1000.
TEST_P(FinishUnlock, RacingRisesOnlyAtOrAboveTheStoredValueAndCashAlways) {
  const UnlockRow row = GetParam();
  game::Level_Selection::Racinglvl = row.raceIndex;
  // For -1 the key is left out altogether, so the judge meets a missing entry. It has to count as
  // 0, which lets race 0 raise it to 1.
  if (row.storedRacing >= 0) store->setInt("Racing", row.storedRacing);
  judge->OnTriggerEnter(*car);
  world.advance(5.6);
  EXPECT_EQ(storedInt("Racing"), row.racingAfter);
  EXPECT_EQ(storedInt("TotalCash"), 1000);
}

INSTANTIATE_TEST_SUITE_P(Races, FinishUnlock,
                         ::testing::Values(UnlockRow{0, -1, 1},   // a fresh player's first race
                                           UnlockRow{4, 4, 5},    // the race to play next
                                           UnlockRow{6, 2, 3},    // beyond the counter: one step only
                                           UnlockRow{1, 5, 5},    // a replay
                                           UnlockRow{9, 9, 10},   // the last race
                                           UnlockRow{9, 10, 10})); // the last race again

TEST_F(Finish, OpponentFirstMarksTheRaceLostAndTheLaterCrossingShowsTheFailPanel) {
  platform::GameObject& rival = opponent("Rival1");
  judge->OnTriggerEnter(rival);
  EXPECT_TRUE(judge->lose);
  EXPECT_FALSE(judge->win);
  EXPECT_FALSE(aiDriving(rival));
  EXPECT_FLOAT_EQ(drag(rival), 3.f);
  // The trigger has to stay on after a rival's entry, since the player's own crossing is what ends
  // the race.
  EXPECT_TRUE(trigger->enabled());

  // Nothing shows while the player has not crossed.
  world.advance(20.0);
  EXPECT_FALSE(camcar->activeSelf());
  EXPECT_FALSE(rules->failpanelpark->activeSelf());
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_EQ(interstitials(), 0);

  judge->OnTriggerEnter(*car);
  EXPECT_TRUE(camcar->activeSelf());
  EXPECT_FLOAT_EQ(carBody->drag, 4.f);
  world.advance(5.45);
  EXPECT_FALSE(rules->failpanelpark->activeSelf());
  world.advance(0.1);
  EXPECT_TRUE(rules->failpanelpark->activeSelf());
  EXPECT_FALSE(rules->WinPanelpark->activeSelf());
  EXPECT_EQ(rules->winpanel->plays(), 0);
  // The late crossing must not turn a lost race into a won one: lose was set first, so win stays
  // false although the player did reach the line.
  EXPECT_FALSE(judge->win);
  EXPECT_FALSE(manager->BGRaceSound->isPlaying());
  EXPECT_EQ(platform::AudioListener::volume(), 0.f);
  EXPECT_FALSE(camcar->activeSelf());
  // Asking has() instead of reading the number proves that a lost race writes neither key, not
  // even as a zero.
  EXPECT_FALSE(store->has("Racing"));
  EXPECT_FALSE(store->has("TotalCash"));
  EXPECT_EQ(interstitials(), 1);
  EXPECT_EQ(platform::Time::timeScale(), 1.f);
}

TEST_F(Finish, TwoOpponentsFirstAreEachStoppedAndTheRaceIsLost) {
  platform::GameObject& first = opponent("Rival1");
  platform::GameObject& second = opponent("Rival2");
  judge->OnTriggerEnter(first);
  // The second rival is still driving here, so the judge stops the one that entered and not every
  // opponent in the scene.
  EXPECT_TRUE(aiDriving(second));
  // The race is already lost at this point, yet the second rival must still be stopped; an early
  // return on lose would leave it driving.
  judge->OnTriggerEnter(second);
  for (platform::GameObject* rival : {&first, &second}) {
    EXPECT_FALSE(aiDriving(*rival)) << rival->name();
    EXPECT_FLOAT_EQ(drag(*rival), 3.f) << rival->name();
  }
  judge->OnTriggerEnter(*car);
  world.advance(5.6);
  EXPECT_TRUE(rules->failpanelpark->activeSelf());
  EXPECT_FALSE(rules->WinPanelpark->activeSelf());
}

TEST_F(Finish, AnOpponentAfterThePlayerIsNotSeen) {
  judge->OnTriggerEnter(*car);
  // The trigger is off from the player's crossing: the physics reports no later entry.
  EXPECT_FALSE(trigger->enabled());
  // The rival is never handed to the judge. What protects the win is the disabled trigger checked
  // above, so the rival's driver simply keeps running.
  platform::GameObject& rival = opponent("Rival1");
  world.advance(1.0);
  EXPECT_TRUE(aiDriving(rival));
  world.advance(4.6);
  EXPECT_TRUE(rules->WinPanelpark->activeSelf());
  EXPECT_FALSE(judge->lose);
}

TEST_F(Finish, OtherTagsAreIgnored) {
  // The last two tags differ from the real ones in their first letter's case alone, so the tag
  // comparison must be case-sensitive. These objects have a driver but no body, so drag() cannot
  // be used on them.
  for (const char* tag : {"traffic", "cone", "Untagged", "", "player", "Opponent"}) {
    platform::GameObject& other = make(*world.scene(), std::string("Other_") + tag);
    other.setTag(tag);
    other.addComponent<platform::AIDriver>();
    judge->OnTriggerEnter(other);
    EXPECT_FALSE(judge->win) << tag;
    EXPECT_FALSE(judge->lose) << tag;
    EXPECT_TRUE(trigger->enabled()) << tag;
    EXPECT_TRUE(other.getComponent<platform::AIDriver>()->enabled()) << tag;
  }
  world.advance(6.0);
  EXPECT_FALSE(camcar->activeSelf());
  EXPECT_FALSE(rules->WinPanelpark->activeSelf());
  EXPECT_FALSE(rules->failpanelpark->activeSelf());
  EXPECT_EQ(interstitials(), 0);
}

TEST_F(Finish, APauseInTheFinishCameraPostponesTheOutcome) {
  judge->OnTriggerEnter(*car);
  world.advance(2.0);
  platform::Time::setTimeScale(0.f);
  // Seven seconds is longer than the 3.5 s still to run, so a timer that ignored the time scale
  // would show the panel during the pause.
  world.advance(7.0);
  EXPECT_FALSE(rules->WinPanelpark->activeSelf());
  platform::Time::setTimeScale(1.f);
  world.advance(3.4);  // 5.4 s of game time since the crossing
  EXPECT_FALSE(rules->WinPanelpark->activeSelf());
  // Game time is now 2.0 + 3.4 + 0.15 = 5.55 s, just past the mark; the paused seconds count for
  // nothing.
  world.advance(0.15);
  EXPECT_TRUE(rules->WinPanelpark->activeSelf());
}

}  // namespace
