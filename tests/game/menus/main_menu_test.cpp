// The main menu's start-up, its panel changes behind the loading cover, and the mode
// buttons, on a menu scene built in code.
#include "menu_test_world.h"

namespace {

using game::MainMenu;
using platform::GameObject;

// Notes, when its level panel shows, whether the mode panel was still up.
class ModePanelWatcher : public platform::Behaviour {
 public:
  // Registers no fields, because the test that uses the watcher sets its panel pointer directly in
  // code.
  static void describe(platform::TypeBuilder<ModePanelWatcher>&) {}
  // Samples the mode panel at the moment this object becomes active. Checking after the frame
  // could not tell which of the two panel changes came first, since both have landed by then.
  void OnEnable() override {
    ++enables;
    modePanelShownMeanwhile = modePanel && modePanel->activeInHierarchy();
  }
  GameObject* modePanel = nullptr;
  bool modePanelShownMeanwhile = false;
  int enables = 0;
};

// The order carries meaning: it indexes both the names and the panels array, and the four level
// panels stand in mode order, so kCareerLevels plus a mode number gives that mode's panel.
// kPanelCount must stay last, as it sizes the arrays.
enum Panel { kMain, kMode, kCareerLevels, kParkingLevels, kProParkingLevels, kRacingLevels, kPanelCount };

class MainMenuTest : public menu_test::MenuTest {
 protected:
  // The watcher type exists only in this file, so it joins the registry here, after the shared
  // types and before a test attaches one.
  void SetUp() override {
    MenuTest::SetUp();
    platform::Registry::instance().add<ModePanelWatcher>("ModePanelWatcher");
  }

  // The menu as its scene lays it out: the main panel shows, every other panel is hidden.
  void buildMenu() {
    platform::Scene& scene = world.emptyScene("MainMenu");
    static const char* const names[kPanelCount] = {"MainPanel",     "ModePanel",        "CareerLevels",
                                                   "ParkingLevels", "ProParkingLevels", "RacingLevels"};
    for (int p = 0; p < kPanelCount; ++p) {
      panels[p] = &scene.createObject(names[p]);
      panels[p]->setActive(p == kMain);
    }
    loading = &scene.createObject("Loading");
    loading->setActive(false);
    cash = &scene.createObject("Cash").addComponent<platform::TextLabel>();
    menu = &scene.createObject("MainMenu").addComponent<MainMenu>();
    // The menu's fields are wired by hand before any frame runs, so start-up already finds its
    // label and panels.
    menu->totalcoins = cash;
    menu->loading = loading;
    menu->mainmenu = panels[kMain];
    menu->modeselection = panels[kMode];
    // Same order as the Panel enum: career, parking, pro parking, racing.
    menu->levelselection = {panels[kCareerLevels], panels[kParkingLevels], panels[kProParkingLevels],
                            panels[kRacingLevels]};
  }

  // Start-up runs on the first frame.
  void startMenu() {
    buildMenu();
    world.frames(1);
  }

  // Puts the panels in a given state directly, without an operation, so no cover shows and the
  // interstitial count stays as it was.
  void showOnly(Panel shown) {
    for (int p = 0; p < kPanelCount; ++p) panels[p]->setActive(p == shown);
  }

  bool shown(Panel p) const { return panels[p]->activeInHierarchy(); }

  // The scene owns the objects; these pointers are null until buildMenu() runs.
  GameObject* panels[kPanelCount] = {};
  GameObject* loading = nullptr;
  platform::TextLabel* cash = nullptr;
  MainMenu* menu = nullptr;
};

// ---- Start-up ----

TEST_F(MainMenuTest, StartUpRestoresTimeKeepsTheScreenAwakeShowsCashAndBothBanners) {
  platform::Time::setTimeScale(0.f);  // as a paused level leaves it
  store->setInt("TotalCash", 23000);
  startMenu();
  EXPECT_EQ(platform::Time::timeScale(), 1.f);
  EXPECT_EQ(device.sleepTimeout(), -1);
  EXPECT_EQ(device.counts().keepAwake, 1);
  EXPECT_EQ(cash->text, "23000");
  // The counts tell how often a banner was asked for, while the houseAds checks below tell that
  // each one is actually up.
  EXPECT_EQ(adCounts().bannerLeft, 1);
  EXPECT_EQ(adCounts().bannerRight, 1);
  EXPECT_TRUE(houseAds.bannerLeftShown());
  EXPECT_TRUE(houseAds.bannerRightShown());
  EXPECT_EQ(adCounts().interstitial, 0);
}

TEST_F(MainMenuTest, ANewPlayerSeesZeroCashAndWithoutAdvertsNoBannerIsAskedFor) {
  // Must come before startMenu(), since start-up is when the banners are asked for. adCounts()
  // reads whichever service is current, so from here on it reports the counts of noAds.
  useNoAds();
  startMenu();
  EXPECT_EQ(cash->text, "0");
  EXPECT_EQ(adCounts().bannerLeft, 0);
  EXPECT_EQ(adCounts().bannerRight, 0);
}

TEST_F(MainMenuTest, ComingFromAPausedLevelThePanelWaitStillEnds) {
  // Start-up has to undo this zero scale, or a wait measured in scaled time would never finish and
  // the mode panel would stay hidden.
  platform::Time::setTimeScale(0.f);
  startMenu();
  menu->startbtn();
  world.advance(1.1);
  EXPECT_TRUE(shown(kMode));
}

// ---- Panel changes ----

struct PanelChangeCase {
  // The operation and the sequence are two registered names for one change. The two flags give
  // each panel's state after it: startbtn ends with the main panel hidden and the mode panel
  // shown.
  const char* operation;
  const char* sequence;
  Panel first;
  bool firstShown;
  Panel second;
  bool secondShown;
};

class PanelChangeTest : public MainMenuTest, public ::testing::WithParamInterface<PanelChangeCase> {};

// Every panel change: the cover and one interstitial within the tap, nothing else until the
// second is up, then the cover goes and both changes land. Started by its operation or by
// its sequence's own name, it is the same change.
TEST_P(PanelChangeTest, CoversForOneSecondThenAppliesBothChanges) {
  const PanelChangeCase& c = GetParam();
  startMenu();
  for (const char* name : {c.operation, c.sequence}) {
    SCOPED_TRACE(name);
    // Both panels start opposite to their expected end state, so a change that does nothing fails.
    // This also resets the scene for the second name, which runs in the same menu.
    panels[c.first]->setActive(!c.firstShown);
    panels[c.second]->setActive(!c.secondShown);
    // The count carries over from the first name to the second, so each pass compares against its
    // own starting value.
    const int interstitialsBefore = adCounts().interstitial;

    callOperation(*menu, name);
    EXPECT_TRUE(loading->activeInHierarchy());
    EXPECT_EQ(adCounts().interstitial, interstitialsBefore + 1);
    // The change has to land after frame 55 and by frame 65. At 60 frames a second that is between
    // about 0.92 and 1.08 seconds, either side of the one-second wait.
    world.frames(55);
    EXPECT_TRUE(loading->activeInHierarchy());
    EXPECT_EQ(shown(c.first), !c.firstShown);
    EXPECT_EQ(shown(c.second), !c.secondShown);

    world.frames(10);
    EXPECT_FALSE(loading->activeInHierarchy());
    EXPECT_EQ(shown(c.first), c.firstShown);
    EXPECT_EQ(shown(c.second), c.secondShown);
    EXPECT_EQ(adCounts().interstitial, interstitialsBefore + 1);
  }
}

// Cases are named after their operation, so an operation can appear only once: gtest refuses
// duplicate names.
INSTANTIATE_TEST_SUITE_P(
    AllPanelOperations, PanelChangeTest,
    ::testing::Values(PanelChangeCase{"startbtn", "Startb", kMain, false, kMode, true},
                      PanelChangeCase{"career", "careerm", kCareerLevels, true, kMode, false},
                      PanelChangeCase{"parking", "parkingm", kParkingLevels, true, kMode, false},
                      PanelChangeCase{"proparking", "proparkingm", kProParkingLevels, true, kMode, false},
                      PanelChangeCase{"race", "racem", kRacingLevels, true, kMode, false},
                      PanelChangeCase{"careerBack", "careermBack", kCareerLevels, false, kMode, true},
                      PanelChangeCase{"parkingBack", "parkingmback", kParkingLevels, false, kMode, true},
                      PanelChangeCase{"proparkingback", "proparkingmback", kProParkingLevels, false, kMode, true},
                      PanelChangeCase{"raceBack", "racemBack", kRacingLevels, false, kMode, true},
                      PanelChangeCase{"modeback", "modebak", kMode, false, kMain, true}),
    [](const auto& info) { return std::string(info.param.operation); });

TEST_F(MainMenuTest, TwoTapsWithinASecondRunTwoSequencesAndAskTwice) {
  startMenu();
  menu->startbtn();
  // The taps fall at 0 and 0.5 seconds, so the sequences end at 1.0 and 1.5. The checks below look
  // at 1.1 and then at 1.6.
  world.advance(0.5);
  menu->startbtn();
  EXPECT_EQ(adCounts().interstitial, 2);
  world.advance(0.6);  // the first one's second is up
  EXPECT_TRUE(shown(kMode));
  EXPECT_FALSE(shown(kMain));
  EXPECT_FALSE(loading->activeInHierarchy()) << "the first sequence hides the cover it shares";
  // The second sequence sets the same panel states again, so its end changes nothing visible.
  world.advance(0.5);  // and the second's
  EXPECT_TRUE(shown(kMode));
  EXPECT_FALSE(shown(kMain));
  EXPECT_FALSE(loading->activeInHierarchy());
  EXPECT_EQ(adCounts().interstitial, 2);
}

TEST_F(MainMenuTest, WithoutAdvertsThePanelsStillChangeAndNothingIsAskedFor) {
  useNoAds();
  startMenu();
  menu->startbtn();
  // The cover does not depend on an advert being available.
  EXPECT_TRUE(loading->activeInHierarchy());
  world.advance(1.1);
  EXPECT_TRUE(shown(kMode));
  EXPECT_EQ(adCounts().interstitial, 0);
}

TEST_F(MainMenuTest, ALevelPanelIsUpBeforeTheModePanelGoes) {
  startMenu();
  showOnly(kMode);
  // Attached while the parking panel is hidden, so its first enable comes from the panel change
  // under test.
  auto& watcher = panels[kParkingLevels]->addComponent<ModePanelWatcher>();
  watcher.modePanel = panels[kMode];
  menu->parking();
  world.advance(1.1);
  // Stops here if the panel never came up, since the flag would then still hold its initial false
  // and say nothing about the order.
  ASSERT_EQ(watcher.enables, 1);
  EXPECT_TRUE(watcher.modePanelShownMeanwhile) << "its buttons are drawn while the mode panel still shows";
  EXPECT_FALSE(shown(kMode));
}

// ---- Modes ----

TEST_F(MainMenuTest, ModeWritesModeNoAndNothingElseAndAPanelOperationLeavesItAlone) {
  startMenu();
  showOnly(kMode);
  menu->mode(2);
  EXPECT_EQ(MainMenu::ModeNo, 2);
  EXPECT_FALSE(loading->activeInHierarchy());
  EXPECT_EQ(adCounts().interstitial, 0);
  // Three seconds outlasts the two-second delay of a mode button plus the one-second cover, so a
  // change wrongly started by mode() would show by now.
  world.advance(3.0);
  EXPECT_TRUE(shown(kMode));

  // Career's own button acts in mode 0, yet the operation opens its panel with mode 2 set: only
  // the mode buttons look at the mode.
  menu->career();
  world.advance(1.1);
  EXPECT_TRUE(shown(kCareerLevels));
  EXPECT_EQ(MainMenu::ModeNo, 2) << "the mode is the one last set by mode()";
}

// The parameters are the button and the mode set beforehand: 16 pairs, of which the four with mode
// equal to button minus one act.
class ModeButtonTest : public MainMenuTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

// Button n acts in mode n - 1. The career and racing buttons open their level panels like
// the parking and pro-parking ones do, so all four behave alike.
TEST_P(ModeButtonTest, OpensItsLevelPanelTwoSecondsLaterOnlyInItsOwnMode) {
  const auto [button, modeNo] = GetParam();
  const int buttonMode = button - 1;
  // Button 3, for example, belongs to mode 2, and kCareerLevels + 2 is kProParkingLevels.
  const Panel levelPanel = static_cast<Panel>(kCareerLevels + buttonMode);
  startMenu();
  showOnly(kMode);
  menu->mode(modeNo);

  callOperation(*menu, "modebtn" + std::to_string(button));
  // Just short of the two-second delay, matching and mismatched buttons must look the same: no
  // cover, no advert.
  world.advance(1.9);
  EXPECT_FALSE(loading->activeInHierarchy());
  EXPECT_EQ(adCounts().interstitial, 0);

  // Now at 2.1 seconds: a matching button has started its panel change, which still has its
  // covered second to run.
  world.advance(0.2);
  const bool acts = modeNo == buttonMode;
  EXPECT_EQ(loading->activeInHierarchy(), acts);
  EXPECT_EQ(adCounts().interstitial, acts ? 1 : 0);

  // At 3.1 seconds that second is over too. A mismatched button has left the mode panel up.
  world.advance(1.0);
  EXPECT_EQ(shown(levelPanel), acts);
  EXPECT_EQ(shown(kMode), !acts);
  EXPECT_FALSE(loading->activeInHierarchy());
  EXPECT_EQ(MainMenu::ModeNo, modeNo);
}

INSTANTIATE_TEST_SUITE_P(EveryButtonInEveryMode, ModeButtonTest,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4), ::testing::Values(0, 1, 2, 3)),
                         [](const auto& info) {
                           // Gives names such as modebtn3_mode2, since gtest accepts only letters,
                           // digits and underscores here.
                           return "modebtn" + std::to_string(std::get<0>(info.param)) + "_mode" +
                                  std::to_string(std::get<1>(info.param));
                         });

// ---- Scenes ----

TEST_F(MainMenuTest, GoToSceneLoadsABuildSceneByNameAndIgnoresOthers) {
  startMenu();
  // This name is not in the build list set up by the base fixture, which holds splash, MainMenu
  // and gameplay. The two frames that follow give a wrongly accepted load time to land.
  menu->GoToScene("nowhere");
  world.frames(2);
  EXPECT_EQ(world.scene()->name(), "MainMenu");

  menu->GoToScene("gameplay");
  EXPECT_EQ(world.scene()->name(), "MainMenu") << "a synchronous load lands at the frame's end";
  world.frames(1);
  EXPECT_EQ(world.scene()->name(), "gameplay");
  EXPECT_EQ(adCounts().interstitial, 0);
}

}  // namespace
