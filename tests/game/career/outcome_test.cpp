// The player's career sequences: each mission's outcome once its fake car is rammed
// (black screen, arrest cutscene, win panel, reward, unlock, advert), a mission won only
// once and never failed after, level six's mid-mission scene, the character swap and the
// fireworks.
#include <gtest/gtest.h>

#include "career_scene.h"
#include "game/gameplay/settings_write_log.h"

using namespace platform;
using namespace career_testing;

namespace {

// Drives the player's mission outcomes and scene triggers by hand and checks them against a
// timeline. Each test builds a scene, adds tagged cars or volumes, and calls the player's
// collision and trigger handlers directly through ram and enter. It then runs frames while the
// timeline notes each watched change, and compares those notes with the expected steps. The scene
// has to be built first, because the helpers reach the player and the timeline through the current
// mission. F is the length of one frame, added where a step lands a frame after its cause.
constexpr double F = kDt;

class CareerSequences : public CareerTest {
 protected:
  // A parking level: the outcomes answer to the tag alone, in any mode and level.
  CareerScene& buildPlaying() {
    // The mode is set before build() so that the level is already built as a parking one.
    game::MainMenu::ModeNo = 1;
    CareerScene& scene = build();
    // The siren has to be sounding beforehand: the timeline notes "silent" only when a sound it
    // saw playing has stopped. The frame that follows lets this settle before the clock is reset.
    scene.level.stage.manager->policesiren->play();
    frame();
    scene.timeline.watch("interstitial", [this] { return std::to_string(ads.counts().interstitial); });
    scene.timeline.watch("countdown",
                         [] { return std::string(game::Timer::timerIsRunning ? "running" : "stopped"); });
    scene.timeline.watchObject("failPanel", scene.level.stage.object("failPanel"));
    // Drops whatever building the level noted and makes this moment 0.00, so expected times count
    // from here. The next line likewise empties the log of settings writes, leaving just those the
    // sequence itself makes.
    scene.timeline.restart(now());
    gameplay_testing::takeSettingsWrites();
    return scene;
  }
  // A fake car carrying `tag`, driven as its mission drives it, and wired to the player.
  GameObject& fakeCar(const std::string& tag, GameObject* game::player::*field, bool aiDriven) {
    GameObject& car = world.scene()->createObject("FakeCar-" + tag);
    car.setTag(tag);
    // Both branches are cast to Behaviour*, since the conditional needs one common type and the
    // timeline watches any behaviour. Watching starts after the component is added, so its present
    // state is the baseline and stopping it reads "driver off".
    Behaviour* driver = aiDriven ? static_cast<Behaviour*>(&car.addComponent<AIDriver>())
                                 : static_cast<Behaviour*>(&car.addComponent<WaypointFollower>());
    mission->timeline.watchBehaviour(tag + " driver", driver);
    // The field is a pointer to member, so each row of the mission table can wire its car into a
    // different slot of the player.
    mission->level.self->*field = &car;
    return car;
  }
  GameObject& volume(const std::string& tag) {
    GameObject& made = world.scene()->createObject("Volume-" + tag);
    made.setTag(tag);
    mission->timeline.watchObject(tag + " volume", &made);
    return made;
  }
  // The physics callbacks, between frames; what they do at once is noted at once.
  void ram(GameObject& car) {
    mission->level.self->OnCollisionEnter(car);
    mission->timeline.look(now());
  }
  void enter(GameObject& triggerVolume) {
    // Looking right after the call stamps immediate effects with the current time, 0.00; left to
    // the next frame's look they would read 0.02.
    mission->level.self->OnTriggerEnter(triggerVolume);
    mission->timeline.look(now());
  }
  void dismiss(const std::string& panel) {
    // There is no look here, so the hidden panel and the restored time scale are noted by the next
    // frame, which is why tests expect them at F.
    mission->object(panel)->setActive(false);
    mission->level.stage.manager->ok();
  }
};

struct OutcomeCase {
  const char* tag;
  // Counts from one, while the cutscene roots count from zero: level 4 plays scenes[3].
  int level;
  GameObject* game::player::*fakeCar;
  bool aiDriven;
  bool rammedAFrameLater;  // the handler of the first two missions waits a frame first
  // Counted from the end of the three-second black screen, not from the ram.
  double cutsceneSeconds;
  // 1 means the siren stops together with the car; any other value means it stops three seconds
  // later, when the cutscene opens.
  int sirenPausedAtStep;
  // Counted from the start of the outcome. In each row it equals 3 + cutsceneSeconds, so the panel
  // appears in the frame that hides the cutscene.
  double winPanelAfter;
};

// GoogleTest finds this overload by argument type and prints the tag in its messages instead of
// the struct's raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.tag; }

class MissionOutcome : public CareerSequences, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(MissionOutcome, BlackScreenThenTheArrestThenTheWinPanelPaysThenUnlocks) {
  const OutcomeCase& c = GetParam();
  // Index 7 is not below the stored counter of 7, so the win raises Levels to 8. All ten rows use
  // the same index, which shows that the unlock follows the level chosen and not the car's tag.
  game::Level_Selection::LevelNO = 7;  // whatever the mission rammed
  store->setInt("Levels", 7);
  store->setInt("TotalCash", 500);
  CareerScene& scene = buildPlaying();
  GameObject& car = fakeCar(c.tag, c.fakeCar, c.aiDriven);

  ram(car);
  // The longest row ends at 12.2 s, so the rest of the run would expose a late extra step, as the
  // whole list is compared.
  run(16.0);

  // For "hit" the start is 0.02, which puts its black screen at 0.02, its cutscene at 3.02 and its
  // win panel at 11.02.
  const double s = c.rammedAFrameLater ? F : 0.0;
  const std::string root = indexed("scenes", c.level - 1);
  std::vector<Event> expected = {
      {s, std::string(c.tag) + " driver off"}, {s, "drag 100"}, {s, "timeText hidden"},
      {s, "countdown stopped"}, {s, "contolbutton hidden"}, {s, "blackscreen shown"},
      {s + 3, "blackscreen hidden"}, {s + 3, root + " shown"}, {s + 3, "kivcam hidden"},
      {s + 3, "controllerBtns hidden"},
      {s + 3 + c.cutsceneSeconds, root + " hidden"},
      {s + c.winPanelAfter, "WinPanel shown"}, {s + c.winPanelAfter, "interstitial 1"},
  };
  // It can be appended out of order because eventTexts sorts both lists by time, and by text
  // within one time.
  expected.push_back({c.sirenPausedAtStep == 1 ? s : s + 3, "policesiren silent"});
  EXPECT_EQ(scene.timeline.texts(), eventTexts(expected));

  // The order is checked too: cash is written before progress, and each just once.
  EXPECT_EQ(gameplay_testing::takeSettingsWrites(), (std::vector<std::string>{"TotalCash", "Levels"}));
  EXPECT_EQ(store->getInt("TotalCash"), 1500);
  EXPECT_EQ(store->getInt("Levels"), 8);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f) << "the win panel does not freeze the game";
  EXPECT_TRUE(scene.level.self->missionWon());
}

using P = game::player;
// The tags also name the generated tests, so they must stay unique and hold only letters, digits
// and underscores. For lvl7, a cutscene of 9.2 s after 3 s of black screen gives the panel at
// 12.2.
INSTANTIATE_TEST_SUITE_P(EveryMission, MissionOutcome,
                         ::testing::Values(OutcomeCase{"hit", 1, &P::fakecar, false, true, 8, 1, 11},
                                           OutcomeCase{"lvl2", 2, &P::fakecarlvl2, false, true, 7, 2, 10},
                                           OutcomeCase{"lvl3", 3, &P::fakecarlvl3, false, false, 8, 2, 11},
                                           OutcomeCase{"lvl4", 4, &P::fakecarlvl4, false, false, 7, 1, 10},
                                           OutcomeCase{"levl5", 5, &P::fakecarlvl5, false, false, 7, 1, 10},
                                           OutcomeCase{"levl6", 6, &P::fakecarlvl6, false, false, 7, 1, 10},
                                           OutcomeCase{"lvl7", 7, &P::fakecarlvl7, false, false, 9.2, 1, 12.2},
                                           OutcomeCase{"lvl8", 8, &P::fakecarlvl8, false, false, 8.2, 1, 11.2},
                                           OutcomeCase{"lvl9", 9, &P::fakecarlvl9, true, false, 8.2, 1, 11.2},
                                           OutcomeCase{"lvl10", 10, &P::fakecarlvl10, true, false, 8.2, 1, 11.2}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST_F(CareerSequences, AMissionIsWonOnceLaterRamsStartNothingAndPayNothing) {
  store->setInt("TotalCash", 500);
  CareerScene& scene = buildPlaying();
  GameObject& getaway = fakeCar("lvl4", &P::fakecarlvl4, false);
  GameObject& other = fakeCar("hit", &P::fakecar, false);

  ram(getaway);
  run(1.0);
  ram(getaway);  // bumping on during the black screen
  run(1.0);
  ram(other);    // another mission's car
  // Twelve seconds have now passed since the first ram, and lvl4 shows its panel at 10.
  run(10.0);
  ASSERT_TRUE(scene.object("WinPanel")->activeSelf());
  ram(getaway);  // and once the win panel is up
  // A restarted lvl4 outcome would need 10 s to reach a second panel, so 15 s is long enough to
  // catch one.
  run(15.0);

  EXPECT_EQ(scene.timeline.timesOf("blackscreen shown"), (std::vector<std::string>{"0.00"}));
  EXPECT_EQ(scene.timeline.timesOf("scenes[3] shown").size(), 1u);
  // scenes[0] belongs to the "hit" car, so an empty list proves that another mission's car is
  // ignored as well.
  EXPECT_TRUE(scene.timeline.timesOf("scenes[0] shown").empty());
  EXPECT_EQ(scene.timeline.timesOf("WinPanel shown").size(), 1u);
  EXPECT_EQ(gameplay_testing::takeSettingsWrites(), (std::vector<std::string>{"TotalCash", "Levels"}));
  EXPECT_EQ(store->getInt("TotalCash"), 1500);
  EXPECT_EQ(ads.counts().interstitial, 1);
}

TEST_F(CareerSequences, AWonMissionStopsTheCountdownSoNoFailPanelFollows) {
  CareerScene& scene = buildPlaying();
  // One second of driving leaves 4 s on the clock at the ram. The 30 s run would use that up many
  // times over if the countdown were still going.
  scene.level.countdown->timeRemaining = 5.f;
  GameObject& getaway = fakeCar("lvl3", &P::fakecarlvl3, false);
  run(1.0);
  ram(getaway);
  run(30.0);

  EXPECT_TRUE(scene.timeline.timesOf("failPanel shown").empty());
  // One second of driving plus lvl3's 11 s.
  EXPECT_EQ(scene.timeline.timesOf("WinPanel shown"), (std::vector<std::string>{"12.00"}));
  EXPECT_NEAR(scene.level.countdown->timeRemaining, 4.f, 1e-3f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f);
}

TEST_F(CareerSequences, AMissionOutOfTimeCannotBeWonWhileItsFailPanelComes) {
  CareerScene& scene = buildPlaying();
  scene.level.countdown->timeRemaining = 1.f;
  GameObject& getaway = fakeCar("lvl3", &P::fakecarlvl3, false);
  // Waits for the countdown itself to end, so the ram a second later falls after time is up,
  // whatever frame that was.
  ASSERT_TRUE(runUntil([] { return !game::Timer::timerIsRunning; }));
  run(1.0);
  ram(getaway);
  // Longer than the 11 s lvl3 needs to reach its win panel, so a win that had wrongly begun would
  // show.
  run(15.0);

  EXPECT_EQ(scene.timeline.timesOf("failPanel shown").size(), 1u);
  EXPECT_TRUE(scene.timeline.timesOf("blackscreen shown").empty());
  EXPECT_TRUE(scene.timeline.timesOf("WinPanel shown").empty());
  EXPECT_FALSE(scene.level.self->missionWon());
  EXPECT_TRUE(gameplay_testing::takeSettingsWrites().empty());
}

TEST_F(CareerSequences, LevelSixMidMissionSceneReleasesTheGetawayAndBriefsAgain) {
  CareerScene& scene = buildPlaying();
  GameObject& getaway = fakeCar("levl6", &P::fakecarlvl6, false);
  getaway.getComponent<WaypointFollower>()->setEnabled(false);
  // Looking now records the driver as off and the restart then drops that event. Without this, a
  // stray "driver off" would head the expected list.
  mission->timeline.look(now());  // the getaway car waits, as the intro left it
  scene.timeline.restart(now());

  enter(volume("lvl6scene1"));
  ASSERT_TRUE(runUntil([&] { return scene.object("inspanel6_2")->activeSelf(); }));
  // With the time scale at 0 the game clock stands still, so these frames should add nothing after
  // the step at 7.
  run(20.0);  // the second briefing holds everything
  EXPECT_EQ(scene.timeline.texts(), eventTexts({{0, "contolbutton hidden"},
                                                {0, "drag 100"},
                                                {1, "scenes[10] shown"},
                                                {1, "camlvl6 animator \"lvl6 2\""},
                                                {1, "manlvl6 \"manrun\""},
                                                {1, "personlvl6 follower on"},
                                                {2, "blackscreen shown"},
                                                {5, "personlvl6 hidden"},
                                                {5, "levl6 driver on"},
                                                {5, "blackscreen hidden"},
                                                {5, "camlvl6 hidden"},
                                                {5, "drag 0"},
                                                {7, "inspanel6_2 shown"},
                                                {7, "timescale 0"}}));

  // The clock is still frozen at the briefing, so these times count from the dismissal: the scene
  // root goes 15 s of game time after it.
  scene.timeline.restart(now());
  dismiss("inspanel6_2");
  run(20.0);
  EXPECT_EQ(scene.timeline.texts(), eventTexts({{F, "inspanel6_2 hidden"},
                                                {F, "timescale 1"},
                                                {15, "scenes[10] hidden"}}));
  // ok() lets time run again but leaves this control hidden.
  EXPECT_FALSE(scene.level.shown("contolbutton"));
}

TEST_F(CareerSequences, LevelSixMidMissionScenePlaysOnceAndNotOnceTheLevelIsDecided) {
  CareerScene& scene = buildPlaying();
  GameObject& getaway = fakeCar("levl6", &P::fakecarlvl6, false);
  GameObject& midMission = volume("lvl6scene1");
  enter(midMission);
  ASSERT_TRUE(runUntil([&] { return scene.object("inspanel6_2")->activeSelf(); }));
  dismiss("inspanel6_2");
  run(1.0);
  // A replay would open its second briefing after 7 s, within the 10 s that follow.
  enter(midMission);  // driving back through it
  run(10.0);
  ram(getaway);
  // Entered straight after the ram, long before the win panel: the level counts as decided from
  // the ram on.
  enter(midMission);  // and once the mission is won
  run(20.0);
  EXPECT_EQ(scene.timeline.timesOf("scenes[10] shown").size(), 1u);
  EXPECT_EQ(scene.timeline.timesOf("inspanel6_2 shown").size(), 1u);
  EXPECT_TRUE(scene.object("WinPanel")->activeSelf());
  // Another briefing would have frozen time, so a scale of 1 confirms that none came.
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

TEST_F(CareerSequences, TheCubeSwapsTheCharactersBehindABlackScreenAndDrivesTheCarOn) {
  CareerScene& scene = buildPlaying();
  enter(volume("cube"));
  run(5.0);
  // The car stops at once and the black screen follows a frame later. The swap at 1.02 falls
  // inside the black interval from 0.02 to 3.02, so the player does not see it.
  EXPECT_EQ(scene.timeline.texts(), eventTexts({{0, "car follower off"},
                                                {0, "wheels still"},
                                                {0, "cube volume hidden"},
                                                {F, "blackscreen shown"},
                                                {1 + F, "man[0] hidden"},
                                                {1 + F, "man[1] shown"},
                                                {3 + F, "blackscreen hidden"},
                                                {3 + F, "car follower on"},
                                                {3 + F, "wheels turning"}}));
}

TEST_F(CareerSequences, FireworksShowOneAtATimeAndASecondShowRunsBesideTheFirst) {
  CareerScene& scene = buildPlaying();
  GameObject& fireWork = volume("fireWork");
  enter(fireWork);
  run(6.0);
  // The first show is on fireworks[1] by now. Each firework lasts 5 s, so the shows span 0 to 10
  // and 6 to 16, and the hide at 10 proves that the second did not cancel the first.
  enter(fireWork);
  run(12.0);
  EXPECT_EQ(scene.timeline.texts(), eventTexts({{0, "fireworks[0] shown"},
                                                {5, "fireworks[0] hidden"},
                                                {5, "fireworks[1] shown"},
                                                {6, "fireworks[0] shown"},
                                                {10, "fireworks[1] hidden"},
                                                {11, "fireworks[0] hidden"},
                                                {11, "fireworks[1] shown"},
                                                {16, "fireworks[1] hidden"}}));
}

TEST_F(CareerSequences, FireworksShowTheListAsItWasWhenTheShowBegan) {
  CareerScene& scene = buildPlaying();
  enter(volume("fireWork"));
  // Cleared while fireworks[0] is up. A show still reading the player's list would find it empty
  // at 5 s and never reach fireworks[1].
  scene.level.self->fireworks.clear();
  run(12.0);
  EXPECT_EQ(scene.timeline.timesOf("fireworks[1] hidden"), (std::vector<std::string>{"10.00"}));
}

TEST_F(CareerSequences, NoFireworksEndTheShowAtOnce) {
  CareerScene& scene = buildPlaying();
  scene.level.self->fireworks.clear();
  const std::size_t running = Scheduler::instance().sequenceCount();
  enter(volume("fireWork"));
  // An unchanged count means the sequence finished inside the call that started it, leaving
  // nothing waiting in the scheduler.
  EXPECT_EQ(Scheduler::instance().sequenceCount(), running);
  run(6.0);
  EXPECT_TRUE(scene.timeline.texts().empty());
}

// Scene files and the console start the sequences by their names.
TEST_F(CareerSequences, EachOutcomeIsReachedByItsName) {
  // In mission order, since the same k picks the cutscene root below. Spelling and case matter, as
  // the first entry shows; there must be a name for each of kMissions.
  const char* names[] = {"scene", "Scene2", "Scene3", "Scene4", "Scene5",
                         "Scene6", "Scene7", "Scene8", "Scene9", "Scene10"};
  CareerScene& scene = buildPlaying();
  const TypeInfo* type = Registry::instance().find("player");
  ASSERT_NE(type, nullptr);
  for (int k = 0; k < kMissions; ++k) {
    const OperationInfo* operation = type->operation(names[k]);
    ASSERT_NE(operation, nullptr) << names[k];
    operation->invoke(*scene.level.self, 0, "");
  }
  // Started by name, the sequences run side by side without the rule that a mission is won once.
  // Three seconds ends the black screen, when each shows its root.
  run(3.0);
  for (int k = 0; k < kMissions; ++k) EXPECT_TRUE(scene.object(indexed("scenes", k))->activeSelf()) << names[k];
}

// A whole mission in career mode: the intro, the briefing dismissed, the ram, the arrest
// and the win, the progress raised for the level played.
TEST_F(CareerSequences, ACareerMissionFromItsIntroToItsWinPanel) {
  // Indices count from zero, so 2 is the level with the lvl3 car and instructionPanels[2]. With
  // Levels also at 2, the win unlocks the next.
  game::Level_Selection::LevelNO = 2;
  store->setInt("Levels", 2);
  CareerScene& scene = build();
  GameObject& getaway = fakeCar("lvl3", &P::fakecarlvl3, false);
  ASSERT_TRUE(runUntil([&] { return scene.object("instructionPanels[2]")->activeSelf(); }));
  dismiss("instructionPanels[2]");
  run(4.0);
  EXPECT_TRUE(scene.level.stage.shown("controllerBtns"));
  ram(getaway);
  // Just past lvl3's panel at 11 s.
  run(11.5);
  EXPECT_TRUE(scene.object("WinPanel")->activeSelf());
  EXPECT_FALSE(scene.level.stage.shown("kivcam"));
  EXPECT_FALSE(scene.level.stage.shown("controllerBtns"));
  EXPECT_EQ(store->getInt("Levels"), 3);
  // No cash was stored beforehand, and a missing key reads 0, so the reward is the whole sum.
  EXPECT_EQ(store->getInt("TotalCash"), 1000);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

}  // namespace
