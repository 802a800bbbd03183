// The shipped gameplay scene's career missions: every element the intros and outcomes
// name is there, with what they act on: the clips that answer each animator flag, the
// getaway cars with their tags and drivers, a countdown that outlasts each intro, a
// chase route after the car to ram, briefings that dismiss themselves through `ok`.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/timer.h"
#include "platform/audio/audio.h"
#include "platform/motion/animator.h"
#include "platform/motion/motion.h"
#include "platform/physics/physics.h"
#include "platform/scenefile/scenefile.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/chase.h"
#include "platform/vehicle/vehicle.h"

namespace {

using platform::Animator;
using platform::GameObject;
using platform::Transform;

// An SD_ASSETS that is set but empty counts as unset, since the first character is tested too. The
// path compiled in as SD_TEST_ASSETS is used then.
std::filesystem::path assets() {
  if (const char* env = std::getenv("SD_ASSETS"); env && *env) return env;
  return SD_TEST_ASSETS;
}

// The walk starts at the object itself and climbs by parent, so an object counts as below itself.
// Running past the topmost parent gives false.
bool isBelow(const GameObject& object, const GameObject& root) {
  for (const GameObject* at = &object; at; at = at->parent()) {
    if (at == &root) return true;
  }
  return false;
}

// The clips an animator plays: on its object and below it, not below another animator.
bool playsFlag(const GameObject& object, const std::string& flag, bool top = true) {
  // The object the search starts from is let through although it has an Animator, since that is
  // the animator being asked about. The recursion passes false for `top`, so a nested animator
  // ends the search there and its clips are not credited to the outer one.
  if (!top && object.getComponent<Animator>()) return false;
  for (const auto& component : object.components()) {
    const auto* clip = dynamic_cast<const platform::AnimationClip*>(component.get());
    if (clip && clip->flag == flag) return true;
  }
  for (const Transform* child : object.transform().children()) {
    if (playsFlag(child->gameObject(), flag, false)) return true;
  }
  return false;
}

// One loaded scene serves the whole suite, and the tests read it without running a frame. The
// active flags they see are therefore those of the scene file, before any set-up. A test that
// changed the scene would change it for the tests after it.
class CareerSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    app::registerAllTypes();
    platform::setAssetRoot(assets());
    platform::SceneFileResult result = platform::loadSceneFile(assets() / "scenes" / "gameplay.json", "gameplay");
    // A fatal failure here only leaves this function, with `scene_` still null. The null check in
    // SetUp then stops each test before it touches the scene.
    ASSERT_TRUE(result.scene) << result.error;
    // From here the static raw pointer owns the scene, and TearDownTestSuite deletes it.
    scene_ = result.scene.release();
  }
  static void TearDownTestSuite() {
    delete scene_;
    scene_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(scene_, nullptr);
    manager = scene_->findFirst<game::GameManager>();
    ASSERT_NE(manager, nullptr);
    // This has to be fatal: the next line indexes the first car, whose `player` component holds
    // the outcome side of the missions.
    ASSERT_FALSE(manager->cars.empty());
    rules = manager->cars[0]->gameObject().getComponent<game::player>();
    ASSERT_NE(rules, nullptr);
  }
  // `k` counts from zero while the failure traces count from one, so mission 5 is root(4).
  GameObject& root(int k) const { return manager->levels[static_cast<std::size_t>(k)]->gameObject(); }

  static platform::Scene* scene_;
  game::GameManager* manager = nullptr;
  game::player* rules = nullptr;
};

platform::Scene* CareerSceneTest::scene_ = nullptr;

TEST_F(CareerSceneTest, TenHiddenMissionsEachWithItsStartPointCameraAndBriefing) {
  // The four sizes are fatal checks because the loop below indexes all four lists with the same
  // number, up to 9.
  ASSERT_EQ(manager->levels.size(), 10u);
  ASSERT_EQ(manager->startingpoint.size(), 10u);
  ASSERT_EQ(manager->cameras.size(), 10u);
  ASSERT_EQ(manager->instructionPanels.size(), 10u);
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("mission " + std::to_string(k + 1));
    const auto i = static_cast<std::size_t>(k);
    ASSERT_NE(manager->levels[i], nullptr);
    ASSERT_NE(manager->startingpoint[i], nullptr);
    ASSERT_NE(manager->cameras[i], nullptr);
    ASSERT_NE(manager->instructionPanels[i], nullptr);
    EXPECT_FALSE(root(k).activeSelf());
    EXPECT_TRUE(isBelow(manager->startingpoint[i]->gameObject(), root(k)));
    EXPECT_TRUE(isBelow(*manager->cameras[i], root(k)));
    EXPECT_FALSE(manager->cameras[i]->activeSelf()) << "shown by the intro, not before";
    EXPECT_FALSE(manager->instructionPanels[i]->activeSelf());
  }
  ASSERT_NE(manager->blackscreen, nullptr);
  EXPECT_FALSE(manager->blackscreen->activeSelf());
  ASSERT_NE(manager->traffic, nullptr);
  EXPECT_TRUE(manager->traffic->activeSelf());
  EXPECT_NE(manager->cameras[4]->getComponent<Animator>(), nullptr) << "mission 5 sets its camera's own flag";
}

// Each flag the intros and outcomes set, on the animator they set it on.
TEST_F(CareerSceneTest, EveryFlagTheSequencesSetHasAClipOnItsAnimator) {
  ASSERT_EQ(manager->camerasAnimator.size(), 18u);
  // Empty slots are reported without stopping, so one run lists them all. Elements 4, 12 and 16
  // have no flag in the table below, and this is the only check they get.
  for (std::size_t i = 0; i < manager->camerasAnimator.size(); ++i) {
    EXPECT_NE(manager->camerasAnimator[i], nullptr) << "camerasAnimator[" << i << "]";
  }
  ASSERT_EQ(manager->man.size(), 16u);
  // An element appears once per flag set on it: element 3, for example, must have clips for both
  // "cam3 lvl4 2" and "cam3 lvl4 3". The highest element is 17, within the 18 asserted above.
  const std::pair<int, const char*> byElement[] = {
      {0, "cam2"}, {1, "cam2lvl2 2"}, {2, "camera3 lv3 2"}, {3, "cam3 lvl4 2"}, {3, "cam3 lvl4 3"},
      {5, "cam6lvl62"}, {5, "cam6 lvl6 3"}, {6, "cam7 lvl7 2"}, {6, "cam7 lvl7 3"}, {7, "cam8 lvl8 2"},
      {7, "cam8 lvl8 3"}, {8, "cam9 lvl9 2"}, {9, "cam10 lvl10 2"}, {10, "death"}, {11, "rifle aim"},
      {13, "start"}, {14, "go"}, {15, "hostage"}, {17, "shake hand"}};
  for (const auto& [element, flag] : byElement) {
    const Animator* animator = manager->camerasAnimator[static_cast<std::size_t>(element)];
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(playsFlag(animator->gameObject(), flag)) << "camerasAnimator[" << element << "] \"" << flag << "\"";
  }
  // These animators are reached through their objects instead of the list. The loop asks for the
  // Animator separately because playsFlag looks only for clips and would succeed on an object that
  // has none.
  const std::pair<GameObject*, const char*> byObject[] = {
      {manager->cameras[4], "cam5 lvl5 2"}, {manager->man[5], "man rifle2"}, {rules->camlvl6, "lvl6 2"}};
  for (const auto& [object, flag] : byObject) {
    ASSERT_NE(object, nullptr) << flag;
    ASSERT_NE(object->getComponent<Animator>(), nullptr) << object->path();
    EXPECT_TRUE(playsFlag(*object, flag)) << object->path() << " \"" << flag << "\"";
  }
  ASSERT_NE(rules->manlvl6, nullptr);
  EXPECT_TRUE(playsFlag(rules->manlvl6->gameObject(), "manrun"));
}

// One row per mission, numbered from one. The pointer to member lets a single loop read a
// different field of `player` for each row, and `aiDriven` chooses which kind of driver is
// checked.
struct CarToRam {
  int mission;
  GameObject* game::player::*car;
  const char* tag;
  bool aiDriven;
  bool drivesFromTheStart;  // missions whose intros start no car
};

// Tags are compared letter for letter, "levl5" and "levl6" included, so a tag respelled in the
// scene has to change here too. For missions 9 and 10 the last column is not read, because the AI
// branch does not look at it.
const CarToRam kCars[] = {
    {1, &game::player::fakecar, "hit", false, true},         {2, &game::player::fakecarlvl2, "lvl2", false, false},
    {3, &game::player::fakecarlvl3, "lvl3", false, true},    {4, &game::player::fakecarlvl4, "lvl4", false, false},
    {5, &game::player::fakecarlvl5, "levl5", false, false},  {6, &game::player::fakecarlvl6, "levl6", false, false},
    {7, &game::player::fakecarlvl7, "lvl7", false, false},   {8, &game::player::fakecarlvl8, "lvl8", false, false},
    {9, &game::player::fakecarlvl9, "lvl9", true, false},    {10, &game::player::fakecarlvl10, "lvl10", true, false},
};

TEST_F(CareerSceneTest, EachMissionsCarToRamCarriesItsTagADriverAndAChaseRouteAfterIt) {
  for (const CarToRam& c : kCars) {
    SCOPED_TRACE("mission " + std::to_string(c.mission));
    GameObject* car = rules->*c.car;
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), c.tag);
    EXPECT_TRUE(isBelow(*car, root(c.mission - 1)));
    EXPECT_NE(car->getComponent<platform::BoxCollider>(), nullptr) << "something to ram";
    // Fatal because the waypoint branch below reads `kinematic` through this component.
    ASSERT_NE(car->getComponent<platform::RigidBody>(), nullptr);
    if (c.aiDriven) {
      ASSERT_NE(car->getComponent<platform::AIDriver>(), nullptr);
      EXPECT_FALSE(car->getComponent<platform::AIDriver>()->route.empty());
    } else {
      const auto* follower = car->getComponent<platform::WaypointFollower>();
      ASSERT_NE(follower, nullptr);
      EXPECT_EQ(follower->enabled(), c.drivesFromTheStart);
      EXPECT_GT(follower->waypoints.size(), 8u);
      EXPECT_TRUE(car->getComponent<platform::RigidBody>()->kinematic) << "moved by its waypoints, not by forces";
    }
    int chaseRoutes = 0;
    // The function captures itself by reference in order to recurse. A fatal assertion inside it
    // returns only from the current call, so an object without a Route is not searched further
    // while the rest of the mission still is.
    std::function<void(GameObject&)> visit = [&](GameObject& object) {
      if (const auto* target = object.getComponent<platform::ChaseTarget>()) {
        ++chaseRoutes;
        // Compared by address: the chase must be after this very car, and another car with the
        // same tag would not do.
        EXPECT_EQ(target->quarry, &car->transform());
        ASSERT_NE(object.getComponent<platform::Route>(), nullptr);
        EXPECT_GT(object.getComponent<platform::Route>()->waypoints.size(), 8u);
      }
      for (Transform* child : object.transform().children()) visit(child->gameObject());
    };
    visit(root(c.mission - 1));
    // The count also catches a mission with no chase at all, where the checks inside the visit
    // would never have run.
    EXPECT_EQ(chaseRoutes, 1);
  }
  // The intros' own names for the cars they start and stop.
  EXPECT_EQ(manager->fakecar2, rules->fakecarlvl2);
  // Both sides must name the same object. Otherwise the intro would set one car moving while the
  // outcome rules dealt with another.
  const std::pair<GameObject*, GameObject*> same[] = {
      {manager->fakecar4, rules->fakecarlvl4}, {manager->fakecar5, rules->fakecarlvl5},
      {manager->fakecar6, rules->fakecarlvl6}, {manager->fakecar7, rules->fakecarlvl7},
      {manager->fakecaar8, rules->fakecarlvl8}, {manager->fakecar9, rules->fakecarlvl9},
      {manager->fakecar10, rules->fakecarlvl10}};
  for (const auto& [byIntro, byOutcome] : same) EXPECT_EQ(byIntro, byOutcome);
  // These two are not among the cars to ram compared above. They must carry a follower that is
  // switched off in the scene file.
  for (GameObject* escort : {manager->fakecar1, manager->fakecar3}) {
    ASSERT_NE(escort, nullptr);
    EXPECT_FALSE(escort->getComponent<platform::WaypointFollower>()->enabled());
  }
}

TEST_F(CareerSceneTest, EachMissionsCountdownOutlastsItsIntroAndShowsOnTheHud) {
  // Intro lengths in seconds, in mission order. Mission 1 runs 23, so its countdown must start
  // above 53; mission 3 needs more than 45.3.
  const float intro[] = {23.f, 12.f, 15.3f, 10.3f, 12.f, 16.5f, 17.5f, 16.92f, 16.f, 11.f};
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("mission " + std::to_string(k + 1));
    std::vector<game::Timer*> timers;
    std::function<void(GameObject&)> visit = [&](GameObject& object) {
      if (auto* timer = object.getComponent<game::Timer>()) timers.push_back(timer);
      for (Transform* child : object.transform().children()) visit(child->gameObject());
    };
    visit(root(k));
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_GT(timers[0]->timeRemaining, intro[k] + 30.f) << "half a minute of chase at least";
    ASSERT_NE(timers[0]->timeText, nullptr);
    // The timer lies below its mission's root, but the label it writes to must lie below the
    // manager's time bar.
    EXPECT_TRUE(isBelow(timers[0]->timeText->gameObject(), *manager->timebar));
  }
}

TEST_F(CareerSceneTest, OutcomeRootsStartHiddenAndTheBriefingsDismissThroughOk) {
  ASSERT_EQ(rules->scenes.size(), 11u);
  for (GameObject* cutscene : rules->scenes) {
    ASSERT_NE(cutscene, nullptr);
    EXPECT_FALSE(cutscene->activeSelf()) << cutscene->path();
  }
  // Eleven outcome roots exist, and the first ten pair with the missions by index. The eleventh is
  // checked only for being hidden.
  for (int k = 0; k < 10; ++k) EXPECT_TRUE(isBelow(*rules->scenes[static_cast<std::size_t>(k)], root(k)));
  // This is a copy, so adding mission 6's second briefing leaves the manager's own list at ten.
  std::vector<GameObject*> briefings = manager->instructionPanels;
  briefings.push_back(rules->inspanel6_2);
  for (GameObject* panel : briefings) {
    ASSERT_NE(panel, nullptr);
    GameObject* go = scene_->find(panel->path() + "/Card/GoButton");
    ASSERT_NE(go, nullptr) << panel->path();
    const auto* button = go->getComponent<platform::Button>();
    ASSERT_NE(button, nullptr);
    bool callsOk = false;
    // One matching binding is enough, and the button may do other things as well. The target must
    // be this scene's manager, not merely an object with an operation of the same name.
    for (const platform::Binding& binding : button->onClick) {
      callsOk = callsOk || (binding.target == manager && binding.operation == "ok");
    }
    EXPECT_TRUE(callsOk) << panel->path();
    EXPECT_EQ(button->shortcut, "confirm");
  }
  // The siren sounds from the chase on: its source hidden until a briefing's GO, so that
  // the other modes, which hide the HUD's siren, never start it.
  ASSERT_NE(manager->policesiren, nullptr);
  EXPECT_FALSE(manager->policesiren->gameObject().activeSelf());
  EXPECT_TRUE(isBelow(manager->policesiren->gameObject(), *manager->siren));
  ASSERT_NE(rules->WinPanel, nullptr);
  EXPECT_FALSE(rules->WinPanel->activeSelf());
  // Without this check an empty list would let the loop below pass with nothing examined.
  EXPECT_FALSE(rules->fireworks.empty());
  for (GameObject* firework : rules->fireworks) EXPECT_FALSE(firework->activeSelf());
}

}  // namespace
