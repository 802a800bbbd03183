// A level panel: its buttons drawn from the mode's progress counter, the level start into
// the gameplay scene, the way home, and the panel's welcome sound.
#include <cctype>
#include <optional>

#include "game/menus/levels_sound.h"
#include "game/menus/scene_loader.h"
#include "menu_test_world.h"

namespace {

using game::Level_Selection;
using platform::GameObject;
using platform::Sprite;

// The expected strings of the drawing cases have one letter for each of these buttons and must
// change with it.
constexpr int kButtons = 10;

// Tests build the hidden panel, adjust its fields or the stored progress, and only then call
// show(), because showing is what draws the buttons.
class LevelSelectionTest : public menu_test::MenuTest {
 protected:
  // A hidden career panel with ten playable buttons; show() draws them.
  void buildPanel(int buttons = kButtons) {
    // A second call starts over in a new empty scene and reassigns all the fixture's pointers;
    // references taken from the earlier panel should not be used after it.
    platform::Scene& scene = world.emptyScene("MainMenu");
    loadingPanel = &scene.createObject("Loading");
    loadingPanel->setActive(false);
    panel = &scene.createObject("CareerLevels");
    // Hidden before the component is added, so that its Awake waits for the first show() and sees
    // the fields set below.
    panel->setActive(false);
    content = &scene.createObject("Content", &panel->transform());
    for (int i = 0; i < buttons; ++i) {
      GameObject& button = scene.createObject("Level" + std::to_string(i + 1), &content->transform());
      // A name no drawing uses, so a button that was left alone can be told from a drawn one.
      button.addComponent<platform::Image>().sprite = Sprite{"unset"};
      button.addComponent<platform::Button>();
    }
    levels = &panel->addComponent<Level_Selection>();
    levels->loding = loadingPanel;
    levels->levelsPref = "Levels";
    levels->lockImg = Sprite{"lock"};
    levels->content = &content->transform();
    // One sprite in each list is enough for every button, since a short list repeats; looks()
    // relies on these names.
    levels->activeImg = {Sprite{"star"}};
    levels->completed = {Sprite{"check"}};
  }

  void show() { panel->setActive(true); }
  void hide() { panel->setActive(false); }

  GameObject& button(int i) const { return content->transform().child(i)->gameObject(); }
  std::string sprite(int i) const { return button(i).getComponent<platform::Image>()->sprite.name; }
  bool interactable(int i) const { return button(i).getComponent<platform::Button>()->interactable; }

  // One letter a button: C completed, A current, L locked; lower case when not interactable.
  std::string looks() const {
    std::string text;
    for (int i = 0; i < content->transform().childCount(); ++i) {
      const std::string s = sprite(i);
      // A sprite outside the three known names gives a question mark, which has no lower case and
      // so stays the same when the button is not interactable. A locked button that cannot be
      // pressed reads as l.
      char look = s == "check" ? 'C' : s == "star" ? 'A' : s == "lock" ? 'L' : '?';
      if (!interactable(i)) look = static_cast<char>(std::tolower(look));
      text += look;
    }
    return text;
  }

  // Looks only at the roots of the current scene, so a loader component sitting on the panel
  // itself is not counted.
  int loaderObjects() const {
    int count = 0;
    for (GameObject* root : world.scene()->roots()) count += root->name() == "SceneLoaderObject";
    return count;
  }

  GameObject* loadingPanel = nullptr;
  GameObject* panel = nullptr;
  GameObject* content = nullptr;
  Level_Selection* levels = nullptr;
};

// ---- Drawing the buttons ----

struct DrawCase {
  const char* name;
  std::optional<int> levelsWon;  // nullopt: the key was never written
  const char* looks;
};

class LevelButtonsTest : public LevelSelectionTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(LevelButtonsTest, DrawsCompletedCurrentAndLockedFromTheProgressCounter) {
  // Stored before the panel shows, since the counter is read when drawing. For a new player the
  // key stays absent, which has to look the same as zero.
  if (GetParam().levelsWon) store->setInt("Levels", *GetParam().levelsWon);
  buildPanel();
  show();
  EXPECT_EQ(looks(), GetParam().looks);
}

// With 3 won, buttons 0 to 2 are completed, button 3 is current and 4 to 9 are locked: CCCAllllll.
// The current index stays within the grid: 10 and 14 both leave the last button current, exactly
// as 9 does, and -2 counts as 0.
INSTANTIATE_TEST_SUITE_P(
    ProgressCounters, LevelButtonsTest,
    ::testing::Values(DrawCase{"new_player", std::nullopt, "Alllllllll"},
                      DrawCase{"none_won", 0, "Alllllllll"},
                      DrawCase{"three_won", 3, "CCCAllllll"},
                      DrawCase{"all_but_one", 9, "CCCCCCCCCA"},
                      DrawCase{"all_won", 10, "CCCCCCCCCA"},
                      DrawCase{"more_than_all", 14, "CCCCCCCCCA"},
                      DrawCase{"negative", -2, "Alllllllll"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSelectionTest, ShortSpriteListsRepeatFromTheirFirstElement) {
  // With 7 won, buttons 0 to 6 are completed and button 7 is current. Four completed sprites give
  // button 5 the element 5 mod 4 = 1 and button 6 the element 6 mod 4 = 2.
  store->setInt("Levels", 7);
  buildPanel();
  levels->completed = {Sprite{"c0"}, Sprite{"c1"}, Sprite{"c2"}, Sprite{"c3"}};
  levels->activeImg = {Sprite{"a0"}, Sprite{"a1"}, Sprite{"a2"}};
  show();
  EXPECT_EQ(sprite(5), "c1");
  EXPECT_EQ(sprite(6), "c2");
  EXPECT_EQ(sprite(7), "a1");  // 7 mod 3
}

TEST_F(LevelSelectionTest, ACompletedButtonKeepsWhateverInteractableFlagItHad) {
  store->setInt("Levels", 3);
  buildPanel();
  // Cleared before the drawing, which changes the sprite of a completed level but leaves this flag
  // alone.
  button(1).getComponent<platform::Button>()->interactable = false;
  show();
  EXPECT_EQ(sprite(1), "check");
  EXPECT_FALSE(interactable(1)) << "drawing never makes a completed level playable by itself";
  EXPECT_TRUE(interactable(0));
}

TEST_F(LevelSelectionTest, ButtonsAreDrawnAfreshEachTimeThePanelShows) {
  buildPanel();
  show();
  EXPECT_EQ(looks(), "Alllllllll");
  hide();
  // Button 0 was current and stays playable as C. Button 2 was locked by the first drawing as
  // well, yet returns as A, because the current level is made interactable.
  store->setInt("Levels", 2);
  show();
  // Level 2 was locked by the first drawing; completed levels keep their flag, so it
  // stays unplayable until the menu scene is loaded afresh (as every return from a level does).
  EXPECT_EQ(looks(), "CcAlllllll");
}

TEST_F(LevelSelectionTest, EmptySpriteListsAndAnEmptyGridDrawWithoutHarm) {
  store->setInt("Levels", 2);
  buildPanel();
  // With 2 won, buttons 0 and 1 want a completed sprite and button 2 an active one. The missing
  // sprites must not stop the rest: button 2 still becomes playable and button 3 still gets its
  // lock.
  levels->completed.clear();
  levels->activeImg.clear();
  show();
  EXPECT_EQ(sprite(0), "unset") << "no completed sprite: the button keeps its look";
  EXPECT_EQ(sprite(2), "unset");
  EXPECT_TRUE(interactable(2));
  EXPECT_EQ(sprite(3), "lock");

  // A grid without children has no last button to clamp to; showing it only has to return
  // normally.
  buildPanel(0);
  show();
  buildPanel();
  // Without a content transform no button can be reached, so the first one keeps its starting
  // sprite.
  levels->content = nullptr;
  show();
  EXPECT_EQ(sprite(0), "unset");
}

// ---- Starting a level ----

struct SelectCase {
  const char* operation;
  // Points at the mode's static level number, so the loop can reset and check all the modes
  // through one table.
  int* level;
};

TEST_F(LevelSelectionTest, EachSelectOperationWritesOnlyItsOwnModesLevel) {
  const SelectCase cases[] = {{"SelectLevel", &Level_Selection::LevelNO},
                              {"SelectLevel2", &Level_Selection::parkinglevel},
                              {"SelectLevel3", &Level_Selection::ProParking},
                              {"SelectLevel4", &Level_Selection::Racinglvl}};
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.operation);
    // Reset before each operation, so that a write to another mode's number shows up as something
    // other than -1.
    for (const SelectCase& other : cases) *other.level = -1;
    game::MainMenu::ModeNo = 2;
    // A fresh panel for each operation, so none of them runs on a panel that has already started a
    // load.
    buildPanel();
    show();
    callOperation(*levels, c.operation, 7);
    for (const SelectCase& other : cases) EXPECT_EQ(*other.level, other.level == c.level ? 7 : -1);
    EXPECT_EQ(game::MainMenu::ModeNo, 2) << "the mode belongs to the main menu";
  }
}

TEST_F(LevelSelectionTest, ALevelChoiceCoversTheMenuAsksOnceAndLoadsGameplayThroughOneLoader) {
  buildPanel();
  show();
  // No loader exists until a level is chosen; the first choice creates it.
  EXPECT_EQ(levels->loader(), nullptr);
  levels->SelectLevel2(4);
  EXPECT_EQ(Level_Selection::parkinglevel, 4);
  EXPECT_TRUE(loadingPanel->activeInHierarchy());
  EXPECT_EQ(adCounts().interstitial, 1);
  EXPECT_EQ(loaderObjects(), 1);
  game::SceneLoader* first = levels->loader();
  ASSERT_NE(first, nullptr);

  // The later tap replaces the chosen level and asks for another advert, but shares the loader, so
  // no second loader object appears.
  levels->SelectLevel2(5);  // a second tap before the switch
  EXPECT_EQ(loaderObjects(), 1);
  EXPECT_EQ(levels->loader(), first);
  EXPECT_EQ(adCounts().interstitial, 2);

  ASSERT_TRUE(runUntilScene("gameplay"));
  EXPECT_NE(world.scene()->find("/gameplayMarker"), nullptr);
  EXPECT_EQ(Level_Selection::parkinglevel, 5);
}

TEST_F(LevelSelectionTest, WithoutAdvertsTheLevelStillLoads) {
  // Takes the advert service away before the panel is built; the choice must still cover the menu
  // and start the load.
  useNoAds();
  buildPanel();
  show();
  levels->SelectLevel(0);
  EXPECT_TRUE(loadingPanel->activeInHierarchy());
  EXPECT_EQ(adCounts().interstitial, 0);
  EXPECT_TRUE(runUntilScene("gameplay"));
}

TEST_F(LevelSelectionTest, ALoaderOnThePanelItselfIsTheOneUsed) {
  buildPanel();
  // Has to be in place before show(), since a loader added after Awake would not be picked up
  // there.
  auto& own = panel->addComponent<game::SceneLoader>();
  show();  // first shown: Awake takes the panel's own loader
  EXPECT_EQ(levels->loader(), &own);
  // The loader is also visible through the type's field table, as a read-only field holding a
  // Behaviour pointer.
  const platform::FieldInfo* field = levels->type().field("sceneLoader");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->readOnly);
  EXPECT_EQ(std::get<platform::Behaviour*>(field->get(levels).data), &own);
  levels->SelectLevel3(1);
  EXPECT_EQ(loaderObjects(), 0);
  EXPECT_TRUE(runUntilScene("gameplay"));
}

// ---- Home ----

TEST_F(LevelSelectionTest, HomePlaysTheMenuSoundAndLoadsAFreshMainMenu) {
  buildPanel();
  GameObject& sound = world.scene()->createObject("UiSound");
  // The menu sound is found by this tag, not by the object's name.
  sound.setTag("audio");
  auto& tap = sound.addComponent<platform::SoundSource>();
  show();
  Level_Selection::Racinglvl = 6;
  levels->BackToMain();
  // Checked before the next frame, because the load then replaces the scene that owns this sound
  // source.
  EXPECT_EQ(tap.plays(), 1);
  world.frames(1);
  EXPECT_EQ(world.scene()->name(), "MainMenu");
  EXPECT_NE(world.scene()->find("/MainMenuMarker"), nullptr) << "a new scene, not the old one";
  // Going home leaves the chosen level number as it was.
  EXPECT_EQ(Level_Selection::Racinglvl, 6);
}

TEST_F(LevelSelectionTest, HomeStillLoadsTheMenuWithoutASoundObject) {
  // No object carries the audio tag here, so there is no sound to play and the load has to go on
  // without it.
  buildPanel();
  show();
  levels->BackToMain();
  world.frames(1);
  EXPECT_NE(world.scene()->find("/MainMenuMarker"), nullptr);
}

// ---- The panel's sound ----

TEST_F(LevelSelectionTest, LevelsSoundPlaysFourTimesASecondApartEachTimeItShows) {
  buildPanel();
  auto& source = panel->addComponent<platform::SoundSource>();
  auto& sound = panel->addComponent<game::LevelsSound>();
  sound.levelsound = &source;
  show();
  // Plays expected at 0.95, 1.95 and so on up to 5.95 seconds. The first comes about a second
  // after showing, the fourth before 4.95, and the last sample proves there is no fifth.
  const int expected[] = {0, 1, 2, 3, 4, 4};
  for (int second = 0; second < 6; ++second) {
    // The short first step puts each sample just before a whole second, away from the moment a
    // beat is due, so frame rounding cannot change the count.
    world.advance(second == 0 ? 0.95 : 1.0);
    EXPECT_EQ(source.plays(), expected[second]) << "at " << second + 0.95 << " s";
  }
  // Hiding and showing starts a new round: 4.1 seconds cover four more beats, which makes 4 + 4 =
  // 8.
  hide();
  show();
  world.advance(4.1);
  EXPECT_EQ(source.plays(), 8);
}

}  // namespace
