// The shipped gameplay scene: it loads, its twenty levels are wired the way GameManager
// sets them up, each level is one a player can finish (a start point, a goal volume with
// its mode's tag, a route from the start into that goal), and everything set-up shows
// starts hidden.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "app/program.h"
#include "game/core/progress.h"
#include "game/game_types.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/player.h"
#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "platform/ads/house_ads_view.h"
#include "platform/audio/audio.h"
#include "platform/motion/motion.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_components.h"
#include "platform/render/scene_view.h"
#include "platform/scenefile/scenefile.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "support/world.h"

namespace {

using platform::GameObject;
using platform::Transform;

// The environment can point the tests at another asset folder. An empty value is ignored in favour
// of the compiled-in path.
std::filesystem::path sourceAssets() {
  if (const char* env = std::getenv("SD_ASSETS"); env && *env) return env;
  return SD_TEST_ASSETS;
}

// The program's own list: the scene must load with exactly what the game registers.
void registerEverything() { app::registerAllTypes(); }

// Callers register the types first. A failed load is reported without stopping, because a fatal
// assertion cannot be used in a function that returns a value; the caller then receives a null
// pointer and has to check it.
std::unique_ptr<platform::Scene> loadGameplay() {
  platform::setAssetRoot(sourceAssets());
  platform::SceneFileResult result = platform::loadSceneFile(sourceAssets() / "scenes" / "gameplay.json", "gameplay");
  EXPECT_TRUE(result.scene) << result.error;
  // The explicit move is needed because a member of a local is not moved on return by itself, and
  // a unique_ptr cannot be copied.
  return std::move(result.scene);
}

// Visits the starting object first and then its children, depth first, so searches built on this
// include the root itself.
void forEachBelow(GameObject& object, const std::function<void(GameObject&)>& visit) {
  visit(object);
  for (Transform* child : object.transform().children()) forEachBelow(child->gameObject(), visit);
}

// Shown once the scene goes live: its own flag and every parent's.
bool shownWhenLive(const GameObject& object) {
  for (const GameObject* at = &object; at; at = at->parent()) {
    if (!at->activeSelf()) return false;
  }
  return true;
}

// An object counts as below itself, because the climb starts at the object and not at its parent.
bool isBelow(const GameObject& object, const GameObject& root) {
  for (const GameObject* at = &object; at; at = at->parent()) {
    if (at == &root) return true;
  }
  return false;
}

// A goal has to meet three conditions on one object: a box collider, set as a trigger, with
// exactly this tag. A solid box with the right tag is not counted.
std::vector<GameObject*> goalVolumesBelow(GameObject& root, const std::string& tag) {
  std::vector<GameObject*> goals;
  forEachBelow(root, [&](GameObject& object) {
    const auto* box = object.getComponent<platform::BoxCollider>();
    if (box && box->isTrigger && object.tag() == tag) goals.push_back(&object);
  });
  return goals;
}

std::vector<platform::Route*> routesBelow(GameObject& root) {
  std::vector<platform::Route*> routes;
  forEachBelow(root, [&](GameObject& object) {
    if (auto* route = object.getComponent<platform::Route>()) routes.push_back(route);
  });
  return routes;
}

// Dropping the height keeps a slope from affecting the angle: (3, 5, 4) becomes (0.6, 0, 0.8). The
// vector must have some horizontal length, since normalizing a zero vector divides by zero.
platform::Vec3 flatDirection(platform::Vec3 v) {
  v.y = 0.f;
  return glm::normalize(v);
}

// Height is ignored, so (0, 2, 0) and (3, 9, 4) are 5 apart.
float groundDistance(const platform::Vec3& a, const platform::Vec3& b) {
  return glm::length(platform::Vec3(a.x - b.x, 0.f, a.z - b.z));
}

// Pointers to members let the same checks run over both parking modes, reading a different pair of
// lists from the one manager.
struct ModeLevels {
  const char* name;
  std::vector<Transform*> game::GameManager::*roots;
  std::vector<Transform*> game::GameManager::*starts;
  const char* goalTag;
  const char* otherModesGoalTag;
};

// The two rows hold the same pair of goal tags in opposite order, so each mode's levels are also
// checked for not containing the other mode's goal.
const ModeLevels kModes[] = {
    {"parking", &game::GameManager::ParkingLevels, &game::GameManager::startPointParking, "win", "proparrkingwin"},
    {"pro parking", &game::GameManager::ProparkingLevels, &game::GameManager::startingpointProparking,
     "proparrkingwin", "win"},
};

// The scene is loaded once and shared. These tests run no frames on it, so they see the flags and
// positions of the scene file itself. Tests that play the scene use other fixtures, which load
// their own.
class GameplaySceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registerEverything();
    // After a failed load this stores null, which SetUp reports in each test.
    scene_ = loadGameplay().release();
  }
  static void TearDownTestSuite() {
    delete scene_;
    scene_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(scene_, nullptr);
    manager = scene_->findFirst<game::GameManager>();
    ASSERT_NE(manager, nullptr);
  }

  static platform::Scene* scene_;
  game::GameManager* manager = nullptr;
};

platform::Scene* GameplaySceneTest::scene_ = nullptr;

TEST_F(GameplaySceneTest, TenLevelsPerParkingModeEachHiddenWithItsStartPointInside) {
  for (const ModeLevels& mode : kModes) {
    SCOPED_TRACE(mode.name);
    const std::vector<Transform*>& roots = manager->*mode.roots;
    const std::vector<Transform*>& starts = manager->*mode.starts;
    ASSERT_EQ(roots.size(), 10u);
    ASSERT_EQ(starts.size(), 10u);
    for (std::size_t k = 0; k < roots.size(); ++k) {
      ASSERT_NE(roots[k], nullptr) << "level " << k + 1;
      ASSERT_NE(starts[k], nullptr) << "level " << k + 1;
      GameObject& root = roots[k]->gameObject();
      EXPECT_FALSE(root.activeSelf()) << root.path();
      EXPECT_TRUE(isBelow(starts[k]->gameObject(), root)) << starts[k]->gameObject().path();
      // Compares each level with those before it, so each pair is looked at once. A root listed
      // twice would give two level numbers the same level.
      for (std::size_t other = 0; other < k; ++other) EXPECT_NE(roots[other], roots[k]) << root.path();
    }
  }
}

TEST_F(GameplaySceneTest, EachLevelHasOneGoalOfItsModeAndARouteFromItsStartIntoThatGoal) {
  for (const ModeLevels& mode : kModes) {
    for (std::size_t k = 0; k < 10; ++k) {
      GameObject& root = (manager->*mode.roots)[k]->gameObject();
      SCOPED_TRACE(root.path());
      const std::vector<GameObject*> goals = goalVolumesBelow(root, mode.goalTag);
      ASSERT_EQ(goals.size(), 1u);
      EXPECT_TRUE(goalVolumesBelow(root, mode.otherModesGoalTag).empty());

      const std::vector<platform::Route*> routes = routesBelow(root);
      ASSERT_EQ(routes.size(), 1u);
      const std::vector<Transform*>& waypoints = routes[0]->waypoints;
      // Fatal because the first and last waypoints are read below, and a route needs two for them
      // to differ.
      ASSERT_GE(waypoints.size(), 2u);
      for (const Transform* waypoint : waypoints) {
        ASSERT_NE(waypoint, nullptr);
        EXPECT_NE(waypoint->gameObject().getComponent<platform::Waypoint>(), nullptr) << waypoint->gameObject().path();
      }
      // The first leg leaves the start point straight ahead, or straight back when it reverses.
      const Transform& start = *(manager->*mode.starts)[k];
      const bool reversing = waypoints.front()->gameObject().getComponent<platform::Waypoint>()->reverse;
      // Points from the start to the first waypoint, on the ground plane.
      const platform::Vec3 way = flatDirection(waypoints.front()->position() - start.position());
      // The dot product of two unit directions is the cosine of the angle between them, so 0.95
      // allows about 18 degrees. For a reversing leg the waypoint lies behind the car: the product
      // is near -1, and the factor -1 turns it into a value near 1.
      EXPECT_GT(glm::dot(way, flatDirection(start.forward())) * (reversing ? -1.f : 1.f), 0.95f);
      // The car ends its route resting with its leading end in the goal volume.
      EXPECT_LT(groundDistance(waypoints.back()->position(), goals[0]->transform().position()), 5.f);
      EXPECT_TRUE(waypoints.back()->gameObject().getComponent<platform::Waypoint>()->stop);
    }
  }
}

TEST_F(GameplaySceneTest, ConesInTheLevelsCostAChance) {
  int cones = 0;
  for (const ModeLevels& mode : kModes) {
    for (Transform* root : manager->*mode.roots) {
      // Each level must have the group, though one group may be empty. Only its direct children
      // are checked for the tag.
      GameObject* coneGroup = scene_->findChild(&root->gameObject(), "Cones");
      ASSERT_NE(coneGroup, nullptr) << root->gameObject().path();
      for (Transform* cone : coneGroup->transform().children()) {
        EXPECT_EQ(cone->gameObject().tag(), "cone") << cone->gameObject().path();
        ++cones;
      }
    }
  }
  // Counted over all levels of both modes. If every group were empty, the tag check above would
  // never have run and the test would pass without it.
  EXPECT_GT(cones, 0);
}

TEST_F(GameplaySceneTest, TheCarsStartHiddenAndThePlayersCarIsWiredForTheRules) {
  // The first car is the player's, examined further below. The second is checked only for starting
  // hidden and for having a controller.
  ASSERT_EQ(manager->cars.size(), 2u);
  for (Transform* car : manager->cars) {
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(car->gameObject().activeSelf()) << car->gameObject().path();
    EXPECT_NE(car->gameObject().getComponent<platform::CarController>(), nullptr);
  }
  GameObject& car = manager->cars[0]->gameObject();
  EXPECT_EQ(car.tag(), "Player");
  const auto* controller = car.getComponent<platform::CarController>();
  EXPECT_TRUE(controller->playerControlled);
  const auto* follower = car.getComponent<platform::WaypointFollower>();
  ASSERT_NE(follower, nullptr);
  // The follower belongs on the car but must start switched off, as this car is the one marked as
  // player controlled.
  EXPECT_FALSE(follower->enabled());

  const auto* rules = car.getComponent<game::player>();
  ASSERT_NE(rules, nullptr);
  // The rules component and the manager refer to each other's objects through the scene file, so
  // these compare addresses: the car must be the one that carries the component, and the manager
  // the one that lists the car.
  EXPECT_EQ(rules->playercar, &car);
  EXPECT_EQ(rules->mnger, manager);
  EXPECT_EQ(rules->i, 8);
  ASSERT_NE(rules->Chance, nullptr);
  EXPECT_EQ(rules->WHEELS.size(), 4u);
  for (GameObject* hidden : {rules->firework, rules->camcar, rules->WinPanelpark, rules->failpanelpark, rules->PauseMenu}) {
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf()) << hidden->path();
  }
  ASSERT_NE(manager->kivcamera, nullptr);
  EXPECT_EQ(manager->kivcamera->target, &car.transform());
}

TEST_F(GameplaySceneTest, PanelsStartHiddenAndTheDrivingHudShown) {
  // For a hidden panel its own flag is enough, since one inactive object in the chain hides it
  // whatever its parents do.
  for (GameObject* hidden : {manager->loadpane, manager->failPanel, manager->BELT, manager->proparkingObstacles}) {
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf()) << hidden->path();
  }
  for (GameObject* shown : {manager->controllerBtns, manager->chancebar, manager->pausebtan, manager->kivcam,
                            manager->enviroment}) {
    ASSERT_NE(shown, nullptr);
    // Being shown takes more than the object's own flag: an inactive parent would hide it too, so
    // the whole chain is checked.
    EXPECT_TRUE(shownWhenLive(*shown)) << shown->path();
  }
  ASSERT_NE(manager->levelno, nullptr);
  ASSERT_NE(manager->AIcars, nullptr);
  EXPECT_TRUE(isBelow(*manager->AIcars, *manager->enviroment));
}

// What the desktop's keys press: Esc the pause button or RESUME over it, Enter the shown
// panel's main button.
TEST_F(GameplaySceneTest, KeysStandForThePauseButtonAndEachPanelsMainButton) {
  // The shortcut is compared as a whole string. RESUME carries two roles separated by a space, so
  // both keys reach it, and "confirm" may recur because it sits on a different panel each time.
  const std::pair<const char*, const char*> expected[] = {
      {"/Canvas/HUD/PauseButton", "pause"},
      {"/Canvas/PauseMenu/Card/ResumeButton", "back confirm"},
      {"/Canvas/WinPanelpark/Card/NextButton", "confirm"},
      {"/Canvas/failpanelpark/Card/RestartButton", "confirm"},
      {"/Canvas/failPanel/Card/RestartButton", "confirm"},
      {"/Canvas/PauseMenu/Card/HomeButton", ""},
  };
  for (const auto& [path, roles] : expected) {
    GameObject* object = scene_->find(path);
    ASSERT_NE(object, nullptr) << path;
    auto* button = object->getComponent<platform::Button>();
    ASSERT_NE(button, nullptr) << path;
    EXPECT_EQ(button->shortcut, roles) << path;
  }
}

// Set-up, frame by frame on the real scene: the chosen level shows and no other, and the
// car stands on its start point.
struct SetUpCase {
  int mode;
  // Counts from zero, as an index into the mode's list of roots.
  int level;
};

// Every case loads a scene of its own into a World, because running frames changes which objects
// are active and where the car stands.
class GameplaySetUpTest : public ::testing::TestWithParam<SetUpCase> {
 protected:
  void SetUp() override { registerEverything(); }
  // The choices are static and outlive the scene, so without this the next test in the same
  // process would begin in this test's mode and level.
  void TearDown() override {
    game::MainMenu::ModeNo = 0;
    game::Level_Selection::parkinglevel = 0;
    game::Level_Selection::ProParking = 0;
  }
  testing_support::World world;
};

TEST_P(GameplaySetUpTest, ShowsTheChosenLevelAloneWithTheCarOnItsStart) {
  const SetUpCase c = GetParam();
  // Mode and level go in before the load and the first frame, so the choice is in place when the
  // manager sets the scene up.
  game::MainMenu::ModeNo = c.mode;
  const bool pro = c.mode == game::kProParking;
  (pro ? game::Level_Selection::ProParking : game::Level_Selection::parkinglevel) = c.level;
  std::unique_ptr<platform::Scene> loaded = loadGameplay();
  ASSERT_TRUE(loaded);
  // The world takes over ownership here and `loaded` is left empty, so the scene is used through
  // the reference from now on.
  platform::Scene& scene = world.adopt(std::move(loaded));
  world.frames(1);

  auto* manager = scene.findFirst<game::GameManager>();
  ASSERT_NE(manager, nullptr);
  const std::vector<Transform*>& roots = pro ? manager->ProparkingLevels : manager->ParkingLevels;
  const std::vector<Transform*>& otherRoots = pro ? manager->ParkingLevels : manager->ProparkingLevels;
  for (std::size_t k = 0; k < roots.size(); ++k) {
    // The scene is live now, so visibility through the parents is what counts. With level 9,
    // roots[9] must be active and the nine others not. The other mode's list is walked with the
    // same index and must show nothing.
    EXPECT_EQ(roots[k]->gameObject().activeInHierarchy(), static_cast<int>(k) == c.level) << roots[k]->gameObject().path();
    EXPECT_FALSE(otherRoots[k]->gameObject().activeInHierarchy()) << otherRoots[k]->gameObject().path();
  }
  // The two surroundings exclude each other: parking shows `enviroment`, pro parking shows
  // `proparkingObstacles`.
  EXPECT_EQ(manager->enviroment->activeInHierarchy(), !pro);
  EXPECT_EQ(manager->proparkingObstacles->activeInHierarchy(), pro);
  EXPECT_FALSE(manager->cars[1]->gameObject().activeInHierarchy());

  Transform& car = *manager->cars[0];
  const Transform& start = *(pro ? manager->startingpointProparking : manager->startPointParking)[c.level];
  EXPECT_TRUE(car.gameObject().activeInHierarchy());
  // Height is left out, so a start point placed somewhat above or below the road still passes.
  EXPECT_LT(groundDistance(car.position(), start.position()), 0.5f);
}

// The first and last level of each mode, which covers both ends of the lists in four cases.
INSTANTIATE_TEST_SUITE_P(Levels, GameplaySetUpTest,
                         ::testing::Values(SetUpCase{game::kParking, 0}, SetUpCase{game::kParking, 9},
                                           SetUpCase{game::kProParking, 0}, SetUpCase{game::kProParking, 9}));

// A career level shows the minimap and the countdown at the top right; the top-right banner
// finds its place clear of both, at every window shape.
class CareerLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { registerEverything(); }
  void TearDown() override { game::MainMenu::ModeNo = 0; }
  testing_support::World world;
};

TEST_F(CareerLayoutTest, TheTopRightBannerClearsTheMinimapAndTheCountdownAtEverySize) {
  game::MainMenu::ModeNo = game::kCareer;
  game::Level_Selection::LevelNO = 0;
  std::unique_ptr<platform::Scene> loaded = loadGameplay();
  ASSERT_TRUE(loaded);
  platform::Scene& scene = world.adopt(std::move(loaded));
  world.frames(1);
  GameObject* minimapCamera = scene.find("/MinimapCamera");
  // This is the bar in the shared HUD, found by its absolute path, not the timer component that
  // lies inside a mission.
  GameObject* countdown = scene.find("/Canvas/HUD/TimeBar");
  ASSERT_NE(minimapCamera, nullptr);
  ASSERT_NE(countdown, nullptr);
  const auto* camera = minimapCamera->getComponent<platform::Camera>();
  ASSERT_NE(camera, nullptr);
  platform::HouseAds ads;
  platform::HouseAdsView view(ads, nullptr, {});
  ads.showBannerTopRight();
  // A wide window, a 4:3 one and one taller than it is broad. The layout is built anew for each,
  // since the canvas fit depends on the window's size.
  for (const auto [width, height] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{600, 900}}) {
    platform::ui::UiLayout layout;
    layout.build(scene, platform::ui::CanvasFit::forWindow(float(width), float(height)));
    // The minimap is drawn by a camera and is not a canvas element, so its place in the window is
    // worked out from the camera's viewport.
    const platform::render::Viewport map = platform::render::cameraViewport(*camera, {0, 0, width, height});
    // Must come before the banner's rectangle is read. The minimap is handed over explicitly,
    // whereas the countdown is part of the layout.
    view.arrange(layout, {map});
    const platform::render::Rect banner = view.bannerRightRect();
    const platform::ui::UiNode* timer = layout.find(countdown->id());
    ASSERT_NE(timer, nullptr);
    const platform::render::Rect mapRect{float(map.x), float(map.y), float(map.width), float(map.height)};
    for (const auto& [what, other] : {std::pair{"the minimap", mapRect}, std::pair{"the countdown", timer->rect}}) {
      // Two rectangles are apart if they are separated along at least one axis. Touching edges
      // count as apart: a banner from 400 to 600 beside something that starts at 600 passes.
      const bool apart = banner.x + banner.width <= other.x || other.x + other.width <= banner.x ||
                         banner.y + banner.height <= other.y || other.y + other.height <= banner.y;
      EXPECT_TRUE(apart) << "the banner covers " << what << " at " << width << "x" << height;
    }
  }
}

}  // namespace

namespace {

// The driving controls, wherever they sit on the Canvas, and the minimap beside them.
std::vector<GameObject*> drivingControls(platform::Scene& scene) {
  // A path that is not found is reported and left out, so the returned list holds no null and
  // callers may use its entries directly.
  std::vector<GameObject*> out;
  for (const char* path : {"/Canvas/Controls/Steering", "/Canvas/Controls/Pedals/Gas", "/Canvas/Controls/Pedals/Brake",
                           "/Canvas/Controls/Pedals/Reverse", "/Canvas/HUD/SeatBeltButton",
                           "/Canvas/HUD/ControlSchemeButton", "/MinimapCamera"}) {
    GameObject* object = scene.find(path);
    EXPECT_NE(object, nullptr) << path;
    if (object) out.push_back(object);
  }
  return out;
}

// A mission's cutscene shows no driving control (the pause button stays); GO brings them
// all back for the chase, and the arrest (after its black screen) takes them away again.
TEST_F(CareerLayoutTest, CutscenesShowNoDrivingControlAndTheChaseShowsThemAll) {
  game::MainMenu::ModeNo = game::kCareer;
  game::Level_Selection::LevelNO = 0;
  std::unique_ptr<platform::Scene> loaded = loadGameplay();
  ASSERT_TRUE(loaded);
  platform::Scene& scene = world.adopt(std::move(loaded));
  world.frames(2);  // mission 1 cuts to its cutscene on the second frame
  auto* manager = scene.findFirst<game::GameManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->pausebtan, nullptr);
  // Looked up once and kept, so the same objects are followed through intro, chase and outcome.
  const std::vector<GameObject*> controls = drivingControls(scene);
  // Asks for visibility through the parents, so it makes no difference whether a control is hidden
  // itself or along with its group.
  for (GameObject* control : controls) EXPECT_FALSE(control->activeInHierarchy()) << "intro: " << control->path();
  EXPECT_TRUE(manager->pausebtan->activeInHierarchy());

  // Stands for a press of GO, whose button is bound to this operation. It is called without
  // waiting for the cutscene to end.
  manager->ok();
  world.frames(1);
  for (GameObject* control : controls) EXPECT_TRUE(control->activeInHierarchy()) << "chase: " << control->path();

  auto* rules = scene.findFirst<game::player>();
  ASSERT_NE(rules, nullptr);
  // Starts the outcome sequence directly, so no car has to be driven and rammed first.
  rules->startSequence(rules->Scene1());
  world.advance(3.5);  // past the black screen, into the arrest
  for (GameObject* control : controls) EXPECT_FALSE(control->activeInHierarchy()) << "outcome: " << control->path();
}

// The race controls reuse the driving controls' prefab: showing them for the race brings
// back none of the HUD's own buttons, nor the minimap, that a race does without.
TEST_F(CareerLayoutTest, TheRaceControlsBringBackNoneOfTheHudsDrivingButtons) {
  game::MainMenu::ModeNo = game::kRacing;
  std::unique_ptr<platform::Scene> loaded = loadGameplay();
  ASSERT_TRUE(loaded);
  platform::Scene& scene = world.adopt(std::move(loaded));
  world.frames(1);
  auto* manager = scene.findFirst<game::GameManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->CntrlBtnRaceMode, nullptr);
  // Switched on by hand in place of playing up to the point where the race shows them. The frame
  // that follows lets the change take effect before the HUD is checked.
  manager->CntrlBtnRaceMode->setActive(true);
  world.frames(1);
  for (GameObject* control : drivingControls(scene)) EXPECT_FALSE(control->activeInHierarchy()) << control->path();
}

}  // namespace

namespace {

// Missions 9 and 10: the getaway car under its own driver, rammed (its driver switched off)
// at speed, comes to rest a few lengths on instead of rolling on down the street.
class RammedGetawayTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { registerEverything(); }
  // Both statics are put back, as they would otherwise choose the mode and mission of a later
  // test.
  void TearDown() override {
    game::MainMenu::ModeNo = 0;
    game::Level_Selection::LevelNO = 0;
  }
  testing_support::World world;
};

TEST_P(RammedGetawayTest, ComesToRestNearWhereItsDriverWasSwitchedOff) {
  // The parameter is the mission's number, counted from one, while the selection counts from zero:
  // mission 9 is chosen as 8.
  const int mission = GetParam();
  game::MainMenu::ModeNo = game::kCareer;
  game::Level_Selection::LevelNO = mission - 1;
  std::unique_ptr<platform::Scene> loaded = loadGameplay();
  ASSERT_TRUE(loaded);
  platform::Scene& scene = world.adopt(std::move(loaded));
  auto* manager = scene.findFirst<game::GameManager>();
  ASSERT_NE(manager, nullptr);
  // Anything other than 9 is taken as mission 10, so a further parameter value would need its own
  // case here.
  GameObject* car = mission == 9 ? manager->fakecar9 : manager->fakecar10;
  ASSERT_NE(car, nullptr);
  auto* driver = car->getComponent<platform::AIDriver>();
  auto* controller = car->getComponent<platform::CarController>();
  ASSERT_NE(driver, nullptr);
  ASSERT_NE(controller, nullptr);

  // Long enough for both missions, whose intros run 16 and 11 seconds.
  world.advance(18.0);  // the intro, up to its briefing
  manager->ok();
  world.advance(4.0);   // the chase under way
  ASSERT_TRUE(driver->enabled());
  // Guards the result below: a car that was barely moving would come to rest nearby whatever its
  // controller did.
  ASSERT_GT(controller->forwardSpeed(), 8.f) << "the getaway car should be at speed";
  // Kept as a copy, because the car moves on while the distance is measured from this point.
  const glm::vec3 rammedAt = car->transform().position();
  // Stands in for the ram itself. No collision takes place, so what is tested is how the car slows
  // once nobody drives it.
  driver->setEnabled(false);
  world.advance(6.0);
  // The absolute value also catches a car that is rolling backwards.
  EXPECT_LT(std::abs(controller->forwardSpeed()), 0.3f);
  // Rolling on undiminished at 8 units a second would cover 48 in these six seconds, so staying
  // under 30 requires the car to have slowed.
  EXPECT_LT(groundDistance(car->transform().position(), rammedAt), 30.f);
}

INSTANTIATE_TEST_SUITE_P(Missions, RammedGetawayTest, ::testing::Values(9, 10));

}  // namespace
