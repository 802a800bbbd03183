// The player's car: chances lost on cones, the two parking wins, the scripted volumes
// and the fake cars' hits.
#include <gtest/gtest.h>

#include "gameplay_fixture.h"
#include "player_scene.h"
#include "settings_write_log.h"

using namespace platform;
using namespace gameplay_testing;

namespace {

// Prepares the types and the mode but builds no level, so that each test can first choose its
// level index and saved settings.
class PlayerTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    Registry& registry = Registry::instance();
    registerPhysicsTypes(registry);
    registerMotionTypes(registry);
    game::MainMenu::ModeNo = 1;  // a parking level
  }
  // Runs one frame so that the manager has placed the car and the label has its text. Level
  // indices must be set before this call, since the set-up reads them in that frame.
  PlayerScene& build() {
    level = std::make_unique<PlayerScene>(world.emptyScene("gameplay"));
    world.frames(1);
    return *level;
  }
  // The object has a tag but no collider, so physics cannot report a hit of its own on top of the
  // one the test delivers.
  GameObject& tagged(const std::string& tag) {
    GameObject& made = world.scene()->createObject("Tagged-" + tag);
    made.setTag(tag);
    return made;
  }
  // Calls the handler directly, giving exactly one hit at a chosen moment. The level must have
  // been built already.
  void collide(const std::string& tag) { level->self->OnCollisionEnter(tagged(tag)); }

  std::unique_ptr<PlayerScene> level;
};

TEST_F(PlayerTest, EightChancesOnShowFromTheStart) {
  EXPECT_EQ(build().chances->text, "8");
}

TEST_F(PlayerTest, AMovingCarIsPlacedAtRestOnTheParkingStartPoint) {
  game::Level_Selection::parkinglevel = 2;
  // Built by hand and not through build(), because the car has to be moving before the first frame
  // runs.
  level = std::make_unique<PlayerScene>(world.emptyScene("gameplay"));
  level->car->setActive(true);
  level->body->setVelocity({0.f, 0.f, -20.f});  // the first frame's physics step moves it
  world.frames(10);
  // Ten frames are run so that leftover speed would show: placing the car without clearing its
  // velocity of -20 along z would carry it off the point at (20, 0.5, 5).
  EXPECT_NEAR(glm::distance(level->car->transform().position(), parkingStartPosition(2)), 0.f, 1e-4f);
  EXPECT_NEAR(level->body->speed(), 0.f, 1e-5f);
}

TEST_F(PlayerTest, TheEighthConeFailsTheLevelOnceAndLaterConesOnlyCount) {
  PlayerScene& car = build();
  // Eight chances less seven hits leave 1, the last state in which the controls stay.
  for (int hit = 1; hit <= 7; ++hit) collide("cone");
  EXPECT_EQ(car.chances->text, "1");
  EXPECT_TRUE(car.shown("controllerBtns"));

  collide("cone");
  EXPECT_EQ(car.chances->text, "0");
  EXPECT_FALSE(car.shown("controllerBtns")) << "the controls go at once";
  EXPECT_FALSE(car.shown("contolbutton")) << "the pedals and the reverse too";
  EXPECT_FALSE(car.shown("pausebtan")) << "a lost level has nothing to pause";
  world.advance(0.5);
  collide("cone");  // a ninth hit while the panel is coming
  // The counter itself goes on below zero, from 0 to -1; only the label is held at 0.
  EXPECT_EQ(car.self->i, -1);
  EXPECT_EQ(car.chances->text, "0") << "the display never reads below 0";
  EXPECT_FALSE(car.shown("failpanelpark"));
  // The two waits straddle the panel's delay: hidden 0.5 seconds after the eighth hit, shown at
  // 1.05 seconds.
  world.advance(0.55);
  EXPECT_TRUE(car.shown("failpanelpark"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
  // Every cone is heard, including the ninth, which came after the level was already lost.
  EXPECT_EQ(car.self->hitSound->plays(), 9);

  // Had the ninth hit started a second fail sequence, it would hide the controls and
  // show the panel again once the game runs on.
  car.self->failpanelpark->setActive(false);
  car.stage.object("controllerBtns")->setActive(true);
  Time::setTimeScale(1.f);
  world.advance(1.5);
  EXPECT_FALSE(car.shown("failpanelpark"));
  EXPECT_TRUE(car.shown("controllerBtns"));
}

// One kind of win. panelAfter is in seconds from entering the goal, and levelIndex points at the
// static index belonging to that mode, so the test body can set it without knowing which mode it
// is.
struct WinCase {
  const char* tag;
  float drag;
  double panelAfter;
  bool camcarDuring;
  int* levelIndex;
  const char* progressKey;
};

void PrintTo(const WinCase& c, std::ostream* out) { *out << c.tag; }

class ParkingWin : public PlayerTest, public ::testing::WithParamInterface<WinCase> {};

// With index 3, saved progress 3 and 500 in cash, the win must save 4 and 1500. The panel's moment
// is bracketed: for a delay of 5 seconds nothing is shown or saved at 4.95, and everything is by
// 5.05.
TEST_P(ParkingWin, CelebratesThenShowsThePanelAndBooksTheWinUnlockFirst) {
  const WinCase& c = GetParam();
  *c.levelIndex = 3;
  store->setInt(c.progressKey, 3);
  store->setInt("TotalCash", 500);
  PlayerScene& car = build();
  // Discards the writes made while arranging the test, so that the later checks see just those of
  // the win.
  takeSettingsWrites();

  // The handler is called directly and the volume lies far from the car: parking start points have
  // z 5, while this box covers z 28 to 32. Physics therefore adds no second entry.
  car.self->OnTriggerEnter(car.volume(c.tag, {0.f, 0.f, 30.f}));
  EXPECT_FLOAT_EQ(car.body->drag, c.drag);
  EXPECT_TRUE(car.shown("firework"));
  EXPECT_EQ(car.shown("camcar"), c.camcarDuring);
  EXPECT_EQ(car.self->victorysound->plays(), 1);
  EXPECT_FALSE(car.shown("contolbutton"));
  EXPECT_FALSE(car.shown("controllerBtns"));

  world.advance(c.panelAfter - 0.05);
  EXPECT_FALSE(car.shown("WinPanelpark"));
  EXPECT_EQ(car.shown("camcar"), c.camcarDuring);
  EXPECT_EQ(ads.counts().interstitial, 0);
  EXPECT_TRUE(takeSettingsWrites().empty());

  world.advance(0.1);
  EXPECT_TRUE(car.shown("WinPanelpark"));
  EXPECT_FALSE(car.shown("camcar"));
  EXPECT_FALSE(car.shown("kivcam"));
  EXPECT_EQ(car.self->winpanel->plays(), 1);
  // Order matters in this comparison: the unlock is written before the cash.
  EXPECT_EQ(takeSettingsWrites(), (std::vector<std::string>{c.progressKey, "TotalCash"}));
  EXPECT_EQ(store->getInt(c.progressKey), 4);
  EXPECT_EQ(store->getInt("TotalCash"), 1500);
  EXPECT_EQ(ads.counts().interstitial, 1);
}

// Both rows run with ModeNo at 1 from the fixture, so the volume's tag alone decides which win
// plays out. The rows differ in drag, delay and whether camcar is shown during the wait.
INSTANTIATE_TEST_SUITE_P(
    BothParkingModes, ParkingWin,
    ::testing::Values(WinCase{"win", 200.f, 5.0, true, &game::Level_Selection::parkinglevel, "LevelsParking"},
                      WinCase{"proparrkingwin", 100.f, 2.0, false, &game::Level_Selection::ProParking,
                              "Proparking"}),
    [](const auto& info) { return std::string(info.param.tag); });

// A level is decided once: whichever of the win and the loss starts first holds.
TEST_P(ParkingWin, ALastConeDuringTheWinsWaitDoesNotFailIt) {
  const WinCase& c = GetParam();
  *c.levelIndex = 0;
  PlayerScene& car = build();
  for (int hit = 1; hit <= 7; ++hit) collide("cone");
  car.self->OnTriggerEnter(car.volume(c.tag, {0.f, 0.f, 30.f}));
  // The last cone falls half a second before the panel. For the 5 second win that is 4.5, and a
  // fail sequence begun there would show its panel near 5.5. The check comes at 6.0, late enough
  // to catch it.
  world.advance(c.panelAfter - 0.5);
  collide("cone");
  EXPECT_EQ(car.chances->text, "0");
  world.advance(1.5);
  EXPECT_TRUE(car.shown("WinPanelpark"));
  EXPECT_FALSE(car.shown("failpanelpark"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f) << "a won level is not frozen";
  // Winning index 0 saves 1, even though no progress was stored before.
  EXPECT_EQ(store->getInt(c.progressKey), 1);
  world.frames(1);
  EXPECT_FALSE(car.shown("pausebtan")) << "the pause button goes under the win panel";
}

TEST_P(ParkingWin, AGoalReachedWhileTheFailPanelComesDoesNotWin) {
  const WinCase& c = GetParam();
  *c.levelIndex = 0;
  PlayerScene& car = build();
  for (int hit = 1; hit <= 8; ++hit) collide("cone");
  // The goal is reached halfway through the fail panel's delay of about a second, when the loss is
  // decided but not yet visible.
  world.advance(0.5);
  car.self->OnTriggerEnter(car.volume(c.tag, {0.f, 0.f, 30.f}));
  EXPECT_FALSE(car.shown("firework"));
  EXPECT_EQ(car.self->victorysound->plays(), 0);
  world.advance(0.6);
  EXPECT_TRUE(car.shown("failpanelpark"));
  Time::setTimeScale(1.f);  // even were the game to run on, no win follows
  world.advance(c.panelAfter + 0.5);
  EXPECT_FALSE(car.shown("WinPanelpark"));
  // Checks that the key is absent, since reading a number could not tell an unsaved value from a
  // saved default.
  EXPECT_FALSE(store->has(c.progressKey));
  EXPECT_FALSE(store->has("TotalCash"));
}

TEST_P(ParkingWin, EnteringTheGoalAgainDoesNotWinTwice) {
  const WinCase& c = GetParam();
  *c.levelIndex = 0;
  PlayerScene& car = build();
  GameObject& goal = car.volume(c.tag, {0.f, 0.f, 30.f});
  car.self->OnTriggerEnter(goal);
  world.advance(1.0);
  // One second is inside both waits, so the first win is still pending. A second sequence begun
  // here would finish at 6 or 3 seconds, before the check at 7 or 4, and would raise the cash to
  // 2000.
  car.self->OnTriggerEnter(goal);
  world.advance(c.panelAfter + 1.0);
  EXPECT_EQ(store->getInt("TotalCash"), 1000);
  EXPECT_EQ(car.self->winpanel->plays(), 1);
}

TEST_F(PlayerTest, DrivingIntoAMoverVolumeHandsTheCarToItAndPosesItLikeTheVolumeInASecond) {
  PlayerScene& car = build();
  const Vec3 carAt = car.car->transform().position();
  // The offset of 1.5 and -1 is less than half the box's width of 4, so the car's centre starts
  // inside the volume but not at its pose, leaving a real distance to cover.
  GameObject& mover = car.volume("Mover", carAt + Vec3(1.5f, 0.f, -1.f));
  mover.transform().setLocalEulerAngles({0.f, 75.f, 0.f});
  world.frames(1);  // the physics step finds the car inside
  // The body turns kinematic on entry, so that physics no longer pushes the car while it is being
  // posed; it stays so after the second is over.
  EXPECT_TRUE(car.body->kinematic);
  world.advance(1.0);
  EXPECT_TRUE(car.body->kinematic);
  EXPECT_NEAR(glm::distance(car.car->transform().position(), mover.transform().position()), 0.f, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(car.car->transform().localRotation(), mover.transform().localRotation())), 1.f,
              1e-5f);
}

// The scripted drive takes the car out through a volume and back through it again; each
// time the drive stops there, the test starts it again, as a career scene would.
class ScriptedCrossing : public PlayerTest {
 protected:
  // The car travels 25 units out along -z and back, with the volume centred 10 units out, so one
  // run crosses it twice. The route is set after build(), because the start is the point where the
  // set-up placed the car.
  PlayerScene& buildOnRoute(const std::string& volumeTag) {
    PlayerScene& car = build();
    car.body->setKinematic(true);  // a scripted car is moved, not pushed
    const Vec3 start = car.car->transform().position();
    route = {&point(start + Vec3(0.f, 0.f, -25.f)), &point(start)};
    car.drive->waypoints = route;
    car.drive->speed = 10.f;
    volume = &car.volume(volumeTag, start + Vec3(0.f, 0.f, -10.f));
    return car;
  }
  // Runs until the drive has stopped or arrived; counts the stops, restarting each.
  int stopsUntilArrived(PlayerScene& car) {
    int stops = 0;
    // The limit of 600 frames ends the loop if the drive never gets there; the arrival check below
    // then fails, and the test does not hang.
    for (int frame = 0; frame < 600 && !car.drive->arrived(); ++frame) {
      world.frames(1);
      if (car.drive->enabled()) continue;
      ++stops;
      // The wheels must stop in the same frame as the drive. Both are switched on again below, or
      // the next stop could not be told from this one.
      for (game::Rotate* wheel : car.wheels) EXPECT_FALSE(wheel->enabled());
      car.drive->setEnabled(true);
      for (game::Rotate* wheel : car.wheels) wheel->setEnabled(true);
    }
    EXPECT_TRUE(car.drive->arrived());
    return stops;
  }
  Transform& point(const Vec3& at) {
    Transform& made = world.scene()->createObject("Waypoint").transform();
    made.setPosition(at);
    return made;
  }

  std::vector<Transform*> route;
  GameObject* volume = nullptr;
};

TEST_F(ScriptedCrossing, ACubeStopsTheDriveOnceAndGoesAway) {
  PlayerScene& car = buildOnRoute("cube");
  // The cube is hidden at the first crossing, so the way back meets nothing: one stop in all.
  EXPECT_EQ(stopsUntilArrived(car), 1);
  EXPECT_FALSE(volume->activeSelf());
}

TEST_F(ScriptedCrossing, APauseVolumeStopsTheDriveAtEveryCrossing) {
  PlayerScene& car = buildOnRoute("pause");
  // The volume stays active, so the outward and the return crossing each count.
  EXPECT_EQ(stopsUntilArrived(car), 2);
  EXPECT_TRUE(volume->activeSelf());
}

// One fake car. field names the player's member that must hold the car carrying this tag, aiDriven
// picks the kind of driver it gets, and waitsAFrame tells whether the effects come one frame after
// the hit.
struct FakeCarCase {
  const char* tag;
  GameObject* game::player::*field;
  bool aiDriven;
  bool waitsAFrame;
};

void PrintTo(const FakeCarCase& c, std::ostream* out) { *out << c.tag; }

class FakeCarHit : public PlayerTest, public ::testing::WithParamInterface<FakeCarCase> {};

TEST_P(FakeCarHit, StopsThatCarBrakesThePlayerAndHidesTheClock) {
  const FakeCarCase& c = GetParam();
  PlayerScene& car = build();
  GameObject& fake = tagged(c.tag);
  // The casts give both branches the common base type, which the conditional operator needs and
  // which is enough to read enabled().
  Behaviour* driver = c.aiDriven ? static_cast<Behaviour*>(&fake.addComponent<AIDriver>())
                                 : static_cast<Behaviour*>(&fake.addComponent<WaypointFollower>());
  car.self->*c.field = &fake;
  // This is the TimeBar object, reached through the label as the hit is expected to hide it.
  GameObject& clock = car.countdown->timeText->gameObject();

  car.self->OnCollisionEnter(fake);
  // Checking the untouched state first makes the delay part of the requirement: effects applied at
  // once would fail for these rows.
  if (c.waitsAFrame) {
    EXPECT_TRUE(driver->enabled());
    EXPECT_FLOAT_EQ(car.body->drag, 0.f);
    EXPECT_TRUE(clock.activeSelf());
    world.frames(1);
  }
  EXPECT_FALSE(driver->enabled());
  EXPECT_FLOAT_EQ(car.body->drag, 100.f);
  EXPECT_FALSE(clock.activeSelf());
}

using P = game::player;
// The tags are written exactly as the handler is expected to match them, so levl5 and levl6 differ
// in spelling from their neighbours. The first two rows wait a frame, and the last two use an
// AIDriver where the others follow waypoints.
INSTANTIATE_TEST_SUITE_P(EveryLevel, FakeCarHit,
                         ::testing::Values(FakeCarCase{"hit", &P::fakecar, false, true},
                                           FakeCarCase{"lvl2", &P::fakecarlvl2, false, true},
                                           FakeCarCase{"lvl3", &P::fakecarlvl3, false, false},
                                           FakeCarCase{"lvl4", &P::fakecarlvl4, false, false},
                                           FakeCarCase{"levl5", &P::fakecarlvl5, false, false},
                                           FakeCarCase{"levl6", &P::fakecarlvl6, false, false},
                                           FakeCarCase{"lvl7", &P::fakecarlvl7, false, false},
                                           FakeCarCase{"lvl8", &P::fakecarlvl8, false, false},
                                           FakeCarCase{"lvl9", &P::fakecarlvl9, true, false},
                                           FakeCarCase{"lvl10", &P::fakecarlvl10, true, false}),
                         [](const auto& info) { return std::string(info.param.tag); });

}  // namespace
