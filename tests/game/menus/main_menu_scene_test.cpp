// The shipped main-menu scene: it loads, its panels start as the player should meet them,
// and its buttons are bound the way the menu's code expects.
#include <functional>
#include <set>

#include "game/core/progress.h"
#include "game/menus/levels_sound.h"
#include "game/menus/sound_manager.h"
#include "menu_test_world.h"

namespace {

using game::Level_Selection;
using game::MainMenu;
using platform::Binding;
using platform::GameObject;

// Visits the parent before its children and does not test whether an object is active, so that
// buttons on hidden panels are found too.
void forEachObject(GameObject& object, const std::function<void(GameObject&)>& visit) {
  visit(object);
  for (platform::Transform* child : object.transform().children()) forEachObject(child->gameObject(), visit);
}

void forEachObject(const platform::Scene& scene, const std::function<void(GameObject&)>& visit) {
  for (GameObject* root : scene.roots()) forEachObject(*root, visit);
}

// An object without a button yields a shared empty list, so callers can loop without a null check.
// Otherwise the reference points into the button and is good only as long as that button exists.
const std::vector<Binding>& clicks(const GameObject& object) {
  static const std::vector<Binding> none;
  const auto* button = object.getComponent<platform::Button>();
  return button ? button->onClick : none;
}

// Reads the real scene file for each test and keeps the scene outside the world, so the checks see
// the values as loaded, before any frame has run. Only the last test hands the scene over and runs
// it.
class MainMenuSceneTest : public menu_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    platform::SceneFileResult result =
        platform::loadSceneFile(menu_test::sourceAssets() / "scenes" / "MainMenu.json", "MainMenu");
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests can use
    // scene and menu without checking them again.
    ASSERT_TRUE(result.scene) << result.error;
    scene = std::move(result.scene);
    menu = scene->findFirst<MainMenu>();
    ASSERT_NE(menu, nullptr);
  }

  // Owns every object that menu and the tests' raw pointers refer to.
  std::unique_ptr<platform::Scene> scene;
  MainMenu* menu = nullptr;
};

struct LevelPanelExpectation {
  const char* progressKey;
  const char* selectOperation;
  const char* backOperation;
};

// Listed in the order of the menu's levelselection, so one index picks both a panel and what is
// expected of it. A new mode needs its row at the same position.
const LevelPanelExpectation kLevelPanels[] = {{"Levels", "SelectLevel", "careerBack"},
                                              {"LevelsParking", "SelectLevel2", "parkingBack"},
                                              {"Proparking", "SelectLevel3", "proparkingback"},
                                              {"Racing", "SelectLevel4", "raceBack"}};

TEST_F(MainMenuSceneTest, OnlyTheMainPanelShowsAtFirst) {
  ASSERT_NE(menu->mainmenu, nullptr);
  ASSERT_NE(menu->modeselection, nullptr);
  ASSERT_NE(menu->loading, nullptr);
  ASSERT_NE(menu->totalcoins, nullptr);
  ASSERT_EQ(menu->levelselection.size(), 4u);
  // The object's own flag is tested, because that is what the file stores for each panel, whatever
  // its parents are.
  EXPECT_TRUE(menu->mainmenu->activeSelf());
  EXPECT_FALSE(menu->modeselection->activeSelf());
  EXPECT_FALSE(menu->loading->activeSelf());
  for (GameObject* levelPanel : menu->levelselection) {
    ASSERT_NE(levelPanel, nullptr);
    EXPECT_FALSE(levelPanel->activeSelf()) << levelPanel->path();
  }
}

// Enter presses START; Esc closes the settings and goes back from the mode and level panels.
TEST_F(MainMenuSceneTest, KeysStandForStartAndTheBackButtons) {
  // Full paths from the scene root, so renaming or moving one of these objects in the scene breaks
  // this test. The quit button is listed with an empty shortcut to make sure that no key quits the
  // game by accident.
  const std::pair<const char*, const char*> expected[] = {
      {"/Canvas/MainPanel/StartButton", "confirm"},
      {"/Canvas/MainPanel/SettingsPanel/Card/CloseButton", "back"},
      {"/Canvas/ModePanel/BackButton", "back"},
      {"/Canvas/CareerLevels/BackButton", "back"},
      {"/Canvas/ParkingLevels/BackButton", "back"},
      {"/Canvas/ProParkingLevels/BackButton", "back"},
      {"/Canvas/RacingLevels/BackButton", "back"},
      {"/Canvas/MainPanel/QuitButton", ""},
  };
  for (const auto& [path, roles] : expected) {
    GameObject* object = scene->find(path);
    ASSERT_NE(object, nullptr) << path;
    auto* button = object->getComponent<platform::Button>();
    ASSERT_NE(button, nullptr) << path;
    EXPECT_EQ(button->shortcut, roles) << path;
  }
}

TEST_F(MainMenuSceneTest, EachLevelPanelHasTenButtonsBoundToItsSelectOperationWithTheirIndex) {
  // Checked first, since the loop below indexes four panels.
  ASSERT_EQ(menu->levelselection.size(), 4u);
  for (std::size_t mode = 0; mode < 4; ++mode) {
    const LevelPanelExpectation& expected = kLevelPanels[mode];
    GameObject& levelPanel = *menu->levelselection[mode];
    SCOPED_TRACE(levelPanel.path());
    auto* levels = levelPanel.getComponent<Level_Selection>();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->levelsPref, expected.progressKey);
    // All the panels share the menu's own loading cover.
    EXPECT_EQ(levels->loding, menu->loading);
    EXPECT_FALSE(levels->lockImg.name.empty());
    EXPECT_FALSE(levels->activeImg.empty());
    EXPECT_FALSE(levels->completed.empty());
    ASSERT_NE(levels->content, nullptr);
    ASSERT_EQ(levels->content->childCount(), game::kLevelsPerMode);
    for (int i = 0; i < levels->content->childCount(); ++i) {
      GameObject& button = levels->content->child(i)->gameObject();
      EXPECT_NE(button.getComponent<platform::Image>(), nullptr) << button.path();
      const std::vector<Binding>& bindings = clicks(button);
      // A second binding would run another operation with the same press.
      ASSERT_EQ(bindings.size(), 1u) << button.path();
      // Must be the component on this very panel; a button copied from another panel could still
      // point at the old one.
      EXPECT_EQ(bindings[0].target, levels);
      EXPECT_EQ(bindings[0].operation, expected.selectOperation);
      // The argument counts from 0, so the button for the first level passes 0.
      EXPECT_EQ(bindings[0].intArgument, i);
      // Drawing leaves the flag of a completed level as the scene has it, so a button stored as
      // not interactable would stay unplayable once its level is won.
      EXPECT_TRUE(button.getComponent<platform::Button>()->interactable);
    }
    // Back to the modes through the menu, and home through the panel.
    bool hasBack = false;
    bool hasHome = false;
    // The buttons may sit anywhere under the panel; the flags collect a match from any of them.
    forEachObject(levelPanel, [&](GameObject& object) {
      for (const Binding& b : clicks(object)) {
        hasBack |= b.target == menu && b.operation == expected.backOperation;
        hasHome |= b.target == levels && b.operation == "BackToMain";
      }
    });
    EXPECT_TRUE(hasBack);
    EXPECT_TRUE(hasHome);
  }
}

TEST_F(MainMenuSceneTest, ModeButtonsSetTheModeThenOpenItsPanel) {
  const char* const panelOperations[] = {"career", "parking", "proparking", "race"};
  int modeButtons = 0;
  bool modeBack = false;
  forEachObject(*menu->modeselection, [&](GameObject& object) {
    const std::vector<Binding>& bindings = clicks(object);
    if (bindings.size() == 1 && bindings[0].operation == "modeback") modeBack = bindings[0].target == menu;
    // Skips objects without a click binding and buttons that do not choose a mode, such as the
    // back button.
    if (bindings.empty() || bindings[0].operation != "mode") return;
    ++modeButtons;
    SCOPED_TRACE(object.path());
    // The order is part of the rule: the first binding sets the mode and the second opens the
    // panel.
    ASSERT_EQ(bindings.size(), 2u);
    const int modeNo = bindings[0].intArgument;
    // The range is checked before the number is used as an index. A failed assertion inside this
    // lambda leaves only the current visit, and the walk goes on to the next object.
    ASSERT_GE(modeNo, 0);
    ASSERT_LT(modeNo, 4);
    EXPECT_EQ(bindings[0].target, menu);
    EXPECT_EQ(bindings[1].target, menu);
    // Mode 2, for example, has to be followed by proparking.
    EXPECT_EQ(bindings[1].operation, panelOperations[modeNo]);
  });
  EXPECT_EQ(modeButtons, 4);
  EXPECT_TRUE(modeBack);
}

TEST_F(MainMenuSceneTest, EveryMenuOperationHasAButton) {
  // Gathers operation names only, without their targets, so this test proves that a button exists
  // for each name and not what it is bound to.
  std::set<std::string> bound;
  forEachObject(*scene, [&](GameObject& object) {
    for (const Binding& b : clicks(object)) bound.insert(b.operation);
  });
  for (const char* operation : {"startbtn", "RateUs", "Moregames", "busAD", "busAd2", "privacypolicy", "Quitapp",
                                "Steering", "Buttens", "Tilt", "modeback"}) {
    EXPECT_TRUE(bound.count(operation)) << operation;
  }
}

TEST_F(MainMenuSceneTest, SoundObjectsAreWhereTheMenuLooksForThem) {
  GameObject* sound = nullptr;
  forEachObject(*scene, [&](GameObject& object) {
    // If several objects had the tag, the last one visited would be kept.
    if (object.tag() == "audio") sound = &object;
  });
  ASSERT_NE(sound, nullptr);
  auto* source = sound->getComponent<platform::SoundSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip.name, "ui_tap");
  // The level panel's four beats have their own clip: the tap clip would sound like phantom taps.
  auto* beats = scene->findFirst<game::LevelsSound>();
  ASSERT_NE(beats, nullptr);
  ASSERT_NE(beats->levelsound, nullptr);
  EXPECT_EQ(beats->levelsound->clip.name, "level_beat");

  auto* manager = scene->findFirst<game::SoundManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->gameObject().activeSelf());
  // A root object has no parent whose hiding could switch it off as well.
  EXPECT_EQ(manager->gameObject().parent(), nullptr) << "active from the first frame, whatever panel shows";
  // Read through the type's field table; a value of none would mean that the scene left the slider
  // unconnected.
  const platform::Value slider = manager->type().field("volumeslider")->get(manager);
  EXPECT_FALSE(slider.isNone());

  auto* welcome = scene->findFirst<game::LevelsSound>();
  ASSERT_NE(welcome, nullptr);
  EXPECT_NE(welcome->levelsound, nullptr);
  EXPECT_NE(welcome->gameObject().getComponent<Level_Selection>(), nullptr) << "it sits on a level panel";
}

TEST_F(MainMenuSceneTest, RunningItAppliesTheStoredVolumeAndCashOnTheFirstFrame) {
  // Both values are stored before the scene enters the world, because they are applied during its
  // first frame.
  store->setFloat("musicvolume", 0.35f);
  store->setInt("TotalCash", 5000);
  // Ownership moves to the world and the fixture's scene pointer becomes empty, but menu still
  // points at the same live component.
  world.adopt(std::move(scene));
  world.frames(1);
  EXPECT_FLOAT_EQ(platform::AudioListener::volume(), 0.35f);
  EXPECT_EQ(menu->totalcoins->text, "5000");
  // Now that the scene runs, the whole chain of parents has to be active, not just the panel's own
  // flag.
  EXPECT_TRUE(menu->mainmenu->activeInHierarchy());
}

}  // namespace
