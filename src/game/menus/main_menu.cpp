/*
 * Runs the main menu: moving between panels, choosing a mode, leaving for another scene, opening
 * web pages and picking a control scheme. Panel buttons start small sequences that all end in
 * changePanels(), which covers the swap with the loading panel and an advert request. Mode buttons
 * work in two stages: mode() stores the choice in the static ModeNo, and the matching modebtn then
 * opens its level panel after a delay. A missing panel or an unknown scene is logged and the menu
 * carries on.
 */
#include "game/menus/main_menu.h"

#include "game/core/progress.h"
#include "game/menus/menu_services.h"
#include "game/menus/menu_settings.h"
#include "platform/ads/ads.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/log/notice.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

namespace game {

using platform::GameObject;
using platform::Sequence;

namespace {

// How long a mode button waits before its level panel opens, and how long the loading
// panel covers a panel change.
constexpr double kModeButtonDelaySeconds = 2.0;
constexpr double kPanelChangeSeconds = 1.0;

// The word written to the log on quitting when the settings give none.
constexpr const char* kDefaultQuitLogWord = "Quit";

// Rejects an empty string as well as whitespace anywhere: "Quit" passes, "Good bye" and a trailing
// newline do not.
bool isOneWord(const std::string& text) {
  return !text.empty() && text.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// The operation names include the strings that modebtn1 to modebtn4 hand to invoke(), so a name
// changed here has to change there too.
void MainMenu::describe(platform::TypeBuilder<MainMenu>& type) {
  type.field("totalcoins", &MainMenu::totalcoins)
      .staticField("ModeNo", &MainMenu::ModeNo)
      .field("loading", &MainMenu::loading)
      .field("mainmenu", &MainMenu::mainmenu)
      .field("modeselection", &MainMenu::modeselection)
      .field("levelselection", &MainMenu::levelselection)
      .operation("startbtn", &MainMenu::startbtn)
      .operation("career", &MainMenu::career)
      .operation("parking", &MainMenu::parking)
      .operation("proparking", &MainMenu::proparking)
      .operation("race", &MainMenu::race)
      .operation("careerBack", &MainMenu::careerBack)
      .operation("parkingBack", &MainMenu::parkingBack)
      .operation("proparkingback", &MainMenu::proparkingback)
      .operation("raceBack", &MainMenu::raceBack)
      .operation("modeback", &MainMenu::modeback)
      .operation("Startb", &MainMenu::Startb)
      .operation("careerm", &MainMenu::careerm)
      .operation("parkingm", &MainMenu::parkingm)
      .operation("proparkingm", &MainMenu::proparkingm)
      .operation("racem", &MainMenu::racem)
      .operation("careermBack", &MainMenu::careermBack)
      .operation("parkingmback", &MainMenu::parkingmback)
      .operation("proparkingmback", &MainMenu::proparkingmback)
      .operation("racemBack", &MainMenu::racemBack)
      .operation("modebak", &MainMenu::modebak)
      .operation("mode", &MainMenu::mode)
      .operation("modebtn1", &MainMenu::modebtn1)
      .operation("modebtn2", &MainMenu::modebtn2)
      .operation("modebtn3", &MainMenu::modebtn3)
      .operation("modebtn4", &MainMenu::modebtn4)
      .operation("GoToScene", &MainMenu::GoToScene)
      .operation("Quitapp", &MainMenu::Quitapp)
      .operation("RateUs", &MainMenu::RateUs)
      .operation("Moregames", &MainMenu::Moregames)
      .operation("busAD", &MainMenu::busAD)
      .operation("busAd2", &MainMenu::busAd2)
      .operation("privacypolicy", &MainMenu::privacypolicy)
      .operation("Steering", &MainMenu::Steering)
      .operation("Buttens", &MainMenu::Buttens)
      .operation("Tilt", &MainMenu::Tilt);
}

void MainMenu::Start() {
  // The time scale is global and a lost level may have left it at 0, which would carry over into
  // the menu.
  platform::Time::setTimeScale(1.f);
  platform::services().device().setSleepTimeout(-1);
  if (totalcoins) totalcoins->text = std::to_string(storedInt(kTotalCashKey));
  tellIfProgressIsNotSaved();
  platform::AdService& ads = platform::services().ads();
  ads.showBannerTopLeft();
  ads.showBannerTopRight();
}

// The player sees the cash of a store that cannot be written, and plays on: once per run, the
// menu says that what is won now will not be kept.
void MainMenu::tellIfProgressIsNotSaved() {
  // Static, so the notice is limited to once per run rather than once per visit to the menu. While
  // the store does save changes the flag stays false, and the next Start asks again.
  static bool told = false;
  if (told || platform::services().settings().savesChanges()) return;
  told = true;
  const std::string text = "Progress cannot be saved here: what you win lasts until the game quits";
  platform::debugLog("notice: " + text);
  platform::notice::post(text);
}

// ---- Panel changes ----

void MainMenu::startbtn() { startSequence(Startb()); }
void MainMenu::career() { startSequence(careerm()); }
void MainMenu::parking() { startSequence(parkingm()); }
void MainMenu::proparking() { startSequence(proparkingm()); }
void MainMenu::race() { startSequence(racem()); }
void MainMenu::careerBack() { startSequence(careermBack()); }
void MainMenu::parkingBack() { startSequence(parkingmback()); }
void MainMenu::proparkingback() { startSequence(proparkingmback()); }
void MainMenu::raceBack() { startSequence(racemBack()); }
void MainMenu::modeback() { startSequence(modebak()); }

// A level panel is shown before the mode panel goes, so its buttons are drawn first.
Sequence MainMenu::Startb() { return changePanels(hide(mainmenu), show(modeselection)); }
// The panel is looked up when the sequence is created, not after the wait, so the pointer travels
// inside the PanelChange.
Sequence MainMenu::careerm() { return changePanels(show(levelPanel(kCareer)), hide(modeselection)); }
Sequence MainMenu::parkingm() { return changePanels(show(levelPanel(kParking)), hide(modeselection)); }
Sequence MainMenu::proparkingm() { return changePanels(show(levelPanel(kProParking)), hide(modeselection)); }
Sequence MainMenu::racem() { return changePanels(show(levelPanel(kRacing)), hide(modeselection)); }
// Going back reverses the order: the level panel is hidden before the mode panel is shown.
Sequence MainMenu::careermBack() { return changePanels(hide(levelPanel(kCareer)), show(modeselection)); }
Sequence MainMenu::parkingmback() { return changePanels(hide(levelPanel(kParking)), show(modeselection)); }
Sequence MainMenu::proparkingmback() { return changePanels(hide(levelPanel(kProParking)), show(modeselection)); }
Sequence MainMenu::racemBack() { return changePanels(hide(levelPanel(kRacing)), show(modeselection)); }
Sequence MainMenu::modebak() { return changePanels(hide(modeselection), show(mainmenu)); }

// Looks at no panel's state: two taps run two sequences, each making its own changes.
Sequence MainMenu::changePanels(PanelChange first, PanelChange second) {
  // Both changes are held by value, so they survive the wait. The old panel stays active under the
  // loading panel for that second; then the cover goes and both changes are applied with no pause
  // between them, so neither half is left for a later step.
  if (loading) loading->setActive(true);
  platform::requestInterstitial();
  co_await platform::wait(kPanelChangeSeconds);
  if (loading) loading->setActive(false);
  apply(first);
  apply(second);
}

void MainMenu::apply(const PanelChange& change) const {
  // A null panel skips only its own half of the swap; the other change is still applied.
  if (!change.panel) {
    platform::debugLog("MainMenu on " + gameObject().path() + ": a panel to show or hide is not wired");
    return;
  }
  change.panel->setActive(change.change == Change::Show);
}

// Returns null when the list has no entry for the mode, for example index 3 in a list of three.
// apply() then logs it, so callers need no check of their own.
GameObject* MainMenu::levelPanel(int modeIndex) const {
  if (modeIndex < 0 || modeIndex >= static_cast<int>(levelselection.size())) return nullptr;
  return levelselection[static_cast<std::size_t>(modeIndex)];
}

// ---- Modes ----

void MainMenu::mode(int modeno) { ModeNo = modeno; }

// The mode is compared at the moment of the tap, not when the delay ends. A button whose mode
// isn't the stored one does nothing, so mode() has to run before it.
void MainMenu::openAfterDelayInMode(int wantedMode, const char* panelOperation) {
  if (ModeNo == wantedMode) invoke(panelOperation, kModeButtonDelaySeconds);
}

void MainMenu::modebtn1() { openAfterDelayInMode(kCareer, "career"); }
void MainMenu::modebtn2() { openAfterDelayInMode(kParking, "parking"); }
void MainMenu::modebtn3() { openAfterDelayInMode(kProParking, "proparking"); }
void MainMenu::modebtn4() { openAfterDelayInMode(kRacing, "race"); }

// ---- Scenes and quitting ----

void MainMenu::GoToScene(std::string scenename) {
  // A false result means no scene was loaded, so the menu stays as it is and the log line is the
  // only trace.
  if (!platform::Engine::instance().scenes().loadScene(scenename)) {
    platform::debugLog("MainMenu: no scene \"" + scenename + "\" in the build; staying here");
  }
}

void MainMenu::Quitapp() {
  platform::services().device().quit();
  // A missing setting becomes the default here; one that is present but empty or has several words
  // is caught by the check below. "Good bye" would be reported and then replaced by "Quit".
  std::string word = readMenuSetting(kMenuFile, kQuitLogWordKey).value_or(kDefaultQuitLogWord);
  if (!isOneWord(word)) {
    platform::debugLog("menu settings: the quit log word must be one word, got \"" + word + "\"");
    word = kDefaultQuitLogWord;
  }
  platform::debugLog(word);
}

// ---- Web pages ----

void MainMenu::openLink(std::string_view key) const {
  // An address missing from the links file makes the button do nothing, without a log line from
  // here.
  if (const std::optional<std::string> address = readMenuSetting(kLinksFile, key)) {
    platform::services().device().openUrl(*address);
  }
}

void MainMenu::RateUs() { openLink(kGameStorePageKey); }
void MainMenu::Moregames() { openLink(kDeveloperStorePageKey); }
void MainMenu::busAD() { openLink(kSiblingGame1StorePageKey); }
void MainMenu::busAd2() { openLink(kSiblingGame2StorePageKey); }
void MainMenu::privacypolicy() { openLink(kPrivacyPolicyPageKey); }

// ---- Control schemes ----

void MainMenu::Steering() { platform::ControlSchemes::select(platform::ControlScheme::Wheel); }
void MainMenu::Buttens() { platform::ControlSchemes::select(platform::ControlScheme::Buttons); }
void MainMenu::Tilt() { platform::ControlSchemes::select(platform::ControlScheme::Tilt); }

}  // namespace game
