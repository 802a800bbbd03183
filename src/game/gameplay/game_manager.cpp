/*
 * Runs one gameplay scene from set-up to exit. Start reads the mode and level index chosen in the
 * menu from static fields, dresses the scene for that mode, places the car or starts an intro or
 * race sequence, and shows the level's root. Update then keeps the level number and the pause
 * button in step with the game. Two one-way latches guard the end of a level: one settles win or
 * loss, the other lets a single exit go ahead. Pausing, freezing and leaving all work through the
 * global time scale, so their order matters to every timed wait.
 */
#include "game/gameplay/game_manager.h"

#include <string>

#include "game/career/career.h"
#include "game/core/progress.h"
#include "game/gameplay/player.h"
#include "game/gameplay/scene_actions.h"
#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "game/menus/scene_loader.h"
#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/log/log.h"
#include "platform/motion/animator.h"
#include "platform/physics/physics.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

namespace game {

using platform::AudioListener;
using platform::ControlScheme;
using platform::ControlSchemes;
using platform::Engine;
using platform::Sequence;
using platform::Time;
using platform::Transform;
using platform::wait;

namespace {

// The level index the menu chose for a mode; nullptr for a mode the game does not have.
int* levelIndexOf(int mode) {
  // The address is handed out rather than the value, so nextLevel can advance the menu's choice in
  // place. The index counts from 0, while intros, race starts and the number on show count from 1.
  switch (mode) {
    case kCareer: return &Level_Selection::LevelNO;
    case kParking: return &Level_Selection::parkinglevel;
    case kProParking: return &Level_Selection::ProParking;
    case kRacing: return &Level_Selection::Racinglvl;
    default: return nullptr;
  }
}

// Borrows a list from the manager, so it must not outlive it. The name goes along to elementAt to
// say which list was being read.
struct LevelRoots {
  const std::vector<Transform*>* list;
  const char* name;
};

// An unknown mode would fall through to the racing list, so callers first make sure of the mode:
// Start and nextLevel through levelIndexOf, setUpRacing by passing kRacing itself.
LevelRoots levelRootsOf(const GameManager& manager, int mode) {
  switch (mode) {
    case kCareer: return {&manager.levels, "GameManager.levels"};
    case kParking: return {&manager.ParkingLevels, "GameManager.ParkingLevels"};
    case kProParking: return {&manager.ProparkingLevels, "GameManager.ProparkingLevels"};
    default: return {&manager.RacingLevels, "GameManager.RacingLevels"};
  }
}

void showLevelRoot(const LevelRoots& roots, int levelIndex) {
  if (Transform* root = elementAt(*roots.list, levelIndex, roots.name)) show(&root->gameObject());
}

void showBannerTopRight() { platform::services().ads().showBannerTopRight(); }

void setCameraPose(platform::FollowCamera* camera, float height, float distance) {
  if (!camera) return;
  camera->height = height;
  camera->distance = distance;
}

void loadSceneNow(const char* name) { Engine::instance().scenes().loadScene(name); }

}  // namespace

// The strings are what the scene file and the console address, so they keep their spelling even if
// a member is renamed. Names that differ by a letter or by case, such as levelNo and levelno or
// home and Home, are separate entries.
void GameManager::describe(platform::TypeBuilder<GameManager>& type) {
  type.field("fakecar1", &GameManager::fakecar1)
      .field("fakecar2", &GameManager::fakecar2)
      .field("fakecar3", &GameManager::fakecar3)
      .field("fakecar4", &GameManager::fakecar4)
      .field("fakecar5", &GameManager::fakecar5)
      .field("fakecar6", &GameManager::fakecar6)
      .field("fakecar7", &GameManager::fakecar7)
      .field("fakecaar8", &GameManager::fakecaar8)
      .field("fakecar9", &GameManager::fakecar9)
      .field("fakecar10", &GameManager::fakecar10)
      .field("blackscreen", &GameManager::blackscreen)
      .field("traffic", &GameManager::traffic)
      .field("loadpane", &GameManager::loadpane)
      .field("failPanel", &GameManager::failPanel)
      .field("pausebtan", &GameManager::pausebtan)
      .field("timebar", &GameManager::timebar)
      .field("chancebar", &GameManager::chancebar)
      .field("siren", &GameManager::siren)
      .field("minimap", &GameManager::minimap)
      .field("proparkingObstacles", &GameManager::proparkingObstacles)
      .field("enviroment", &GameManager::enviroment)
      .field("AIcars", &GameManager::AIcars)
      .field("kivcam", &GameManager::kivcam)
      .field("controllerBtns", &GameManager::controllerBtns)
      .field("BELT", &GameManager::BELT)
      .field("CntrlBtnRaceMode", &GameManager::CntrlBtnRaceMode)
      .field("camerasAnimator", &GameManager::camerasAnimator)
      .field("cars", &GameManager::cars)
      .field("startingpoint", &GameManager::startingpoint)
      .field("levels", &GameManager::levels)
      .field("startPointParking", &GameManager::startPointParking)
      .field("ParkingLevels", &GameManager::ParkingLevels)
      .field("startingpointProparking", &GameManager::startingpointProparking)
      .field("ProparkingLevels", &GameManager::ProparkingLevels)
      .field("SPRaceLevels", &GameManager::SPRaceLevels)
      .field("RacingLevels", &GameManager::RacingLevels)
      .field("car", &GameManager::car)
      .field("levelNo", &GameManager::levelNo)
      .field("Alarm", &GameManager::Alarm)
      .field("policesiren", &GameManager::policesiren)
      .field("BGRaceSound", &GameManager::BGRaceSound)
      .field("countdown", &GameManager::countdown)
      .field("buzzer", &GameManager::buzzer)
      .field("BGparking", &GameManager::BGparking)
      .field("seatbelt", &GameManager::seatbelt)
      .staticField("mnger", &GameManager::mnger)
      .field("kivcamera", &GameManager::kivcamera)
      .field("RacemodeCamera", &GameManager::RacemodeCamera)
      .field("InstPanelRaceMode", &GameManager::InstPanelRaceMode)
      .field("contdowm", &GameManager::contdowm)
      .field("man", &GameManager::man)
      .field("levelno", &GameManager::levelno)
      .field("playe", &GameManager::playe)
      .field("Fakecar", &GameManager::Fakecar)
      .field("instructionPanels", &GameManager::instructionPanels)
      .field("cameras", &GameManager::cameras)
      .field("i", &GameManager::i)
      .staticField("clickCounter", &GameManager::clickCounter)
      .field("sceneLoader", &GameManager::sceneLoader)
      .operation("pausebtn", &GameManager::pausebtn)
      .operation("Resbtn", &GameManager::Resbtn)
      .operation("ok", &GameManager::ok)
      .operation("ook", &GameManager::ook)
      .operation("seatbealt", &GameManager::seatbealt)
      .operation("minmap", &GameManager::minmap)
      .operation("Steering", &GameManager::Steering)
      .operation("Buttens", &GameManager::Buttens)
      .operation("Tilt", &GameManager::Tilt)
      .operation("ButtonClick", &GameManager::ButtonClick)
      .operation("restart", &GameManager::restart)
      .operation("nextLevel", &GameManager::nextLevel)
      .operation("home", &GameManager::home)
      .operation("level", &GameManager::level)
      .operation("restartm", &GameManager::restartm)
      .operation("Home", &GameManager::Home)
      .operation("levelFailed", &GameManager::levelFailed);
  // The career intros and race starts add their own operations to the same builder.
  describeCareerIntros(type);
  describeRaceStarts(type);
}

// ---- Scene start ----

void GameManager::Start() {
  sceneLoader = ownLoader(*this);
  // The static pointer outlives a scene, so each new manager has to put itself in place of the
  // last one.
  mnger = this;
  // A pause or a fail panel sets the listener to 0 and restartm does not undo that, so the volume
  // comes back here. The time scale is global in the same way and may still be 0 from the level
  // before.
  restoreStoredVolume();
  Time::setTimeScale(1.f);
  show(enviroment);

  const int mode = MainMenu::ModeNo;
  // An unknown mode gets no set-up and no level root, but the banners below are still switched.
  if (const int* index = levelIndexOf(mode)) {
    const int levelIndex = *index;
    switch (mode) {
      case kCareer: setUpCareer(levelIndex); break;
      case kParking: setUpParking(levelIndex); break;
      case kProParking: setUpProParking(levelIndex); break;
      case kRacing: setUpRacing(levelIndex); break;
    }
    // A racing level shows its root as the first step of its own set-up.
    if (mode != kRacing) showLevelRoot(levelRootsOf(*this, mode), levelIndex);
  }

  platform::AdService& ads = platform::services().ads();
  ads.hideBannerTopLeft();
  ads.showBannerTopRight();
}

// Index 0 asks for intro 1. A number outside 1 to 10 yields an empty sequence, which the valid
// check keeps from being started.
void GameManager::setUpCareer(int levelIndex) {
  hide(chancebar);
  Sequence intro = careerIntro(levelIndex + 1);
  if (intro.valid()) startSequence(std::move(intro));
}

// The one set-up that leaves the chance bar alone; the other three hide it. The car placed is
// cars[0], the same one whose controller gets its speed below.
void GameManager::setUpParking(int levelIndex) {
  setCameraPose(kivcamera, 6.f, 10.f);
  hide(minimap);
  hide(siren);
  hide(timebar);
  show(enviroment);
  play(BGparking);
  play(seatbelt);
  showBannerTopRight();
  placeCar(elementAt(startPointParking, levelIndex, "GameManager.startPointParking"));
  if (Transform* playerCar = elementAt(cars, 0, "GameManager.cars")) {
    if (auto* controller = playerCar->gameObject().getComponent<platform::CarController>()) {
      controller->CurrentSpeed = 20.f;
    }
  }
}

void GameManager::setUpProParking(int levelIndex) {
  showBannerTopRight();
  show(proparkingObstacles);
  // Start has already shown the city, so this has to run after it for the yard to stand alone with
  // its obstacles.
  hide(enviroment);
  setCameraPose(kivcamera, 4.f, 10.f);
  hide(siren);
  hide(minimap);
  hide(timebar);
  hide(chancebar);
  play(seatbelt);
  play(BGparking);
  placeCar(elementAt(startingpointProparking, levelIndex, "GameManager.startingpointProparking"));
}

// The root is shown before the race sequence is started, which is why Start skips it for this
// mode. No car is placed here, unlike in the parking modes.
void GameManager::setUpRacing(int levelIndex) {
  showLevelRoot(levelRootsOf(*this, kRacing), levelIndex);
  showBannerTopRight();
  hide(AIcars);
  hide(siren);
  hide(minimap);
  hide(timebar);
  hide(chancebar);
  play(BGRaceSound);
  Sequence start = raceStart(levelIndex + 1);
  if (start.valid()) startSequence(std::move(start));
}

// With either the start point or the car missing nothing moves, and the car member stays unset.
// The body is reset last, once the transform has its new pose; done earlier, it would take up the
// old one.
void GameManager::placeCar(Transform* startPoint) {
  Transform* playerCar = elementAt(cars, 0, "GameManager.cars");
  if (!startPoint || !playerCar) return;
  car = playerCar;
  show(&car->gameObject());
  car->setPosition(startPoint->position());
  car->setRotation(startPoint->rotation());
  if (auto* body = car->gameObject().getComponent<platform::RigidBody>()) body->resetToTransform();
}


// ---- Every frame ----

void GameManager::Update() {
  // Index 0 shows as 1. In an unknown mode the number keeps its last value.
  if (const int* index = levelIndexOf(MainMenu::ModeNo)) i = *index + 1;
  if (levelno) levelno->text = std::to_string(i);
  // Under a win or fail panel there is nothing left to pause: the panel's own buttons lead on.
  if (outcomePanelShown()) hide(pausebtan);
}

// A panel counts only while its parents are active too. Without a wired player the fail panel
// alone is looked at.
bool GameManager::outcomePanelShown() const {
  auto shown = [](const platform::GameObject* panel) { return panel && panel->activeInHierarchy(); };
  if (shown(failPanel)) return true;
  return playe && (shown(playe->failpanelpark) || shown(playe->WinPanelpark) || shown(playe->WinPanel));
}

// Tests and sets in one step, and nothing here goes back to Undecided. If a win is recorded first,
// levelFailed gets false when time runs out and ends without a panel.
bool GameManager::decideOutcome(bool won) {
  if (outcome_ != Outcome::Undecided) return false;
  outcome_ = won ? Outcome::Won : Outcome::Lost;
  return true;
}

void GameManager::freezeUnderPanel() {
  if (!leaving_) Time::setTimeScale(0.f);
}

bool GameManager::startLeaving() {
  if (leaving_) return false;
  leaving_ = true;
  return true;
}

// ---- Buttons ----

void GameManager::pausebtn() {
  requestInterstitial();
  AudioListener::setVolume(0.f);
  // Only the first press saves the scale. Pausing at 1 saves 1 and sets 0; a second press would
  // otherwise read that 0 and save it, and resuming would leave the game frozen.
  if (!paused_) timeScaleBeforePause_ = Time::timeScale();
  paused_ = true;
  Time::setTimeScale(0.f);
}

// Goes back to the saved scale, which is 0 if a briefing had already frozen the world. With no
// pause on record, time runs at 1.
void GameManager::Resbtn() {
  Time::setTimeScale(paused_ ? timeScaleBeforePause_ : 1.f);
  paused_ = false;
  restoreStoredVolume();
}

void GameManager::ok() {
  Time::setTimeScale(1.f);
  // Drops the scale saved by a pause over the briefing. That scale would be 0, and a later Resbtn
  // would freeze the game again; with the flag cleared it sets 1.
  paused_ = false;
  show(controllerBtns);
}

void GameManager::ook() {
  Time::setTimeScale(1.f);
  paused_ = false;
}

void GameManager::seatbealt() {
  show(BELT);
  play(seatbelt);
}

void GameManager::minmap() {
  if (minimap) minimap->transform().setPosition({143.f, 818.f, 126.2044f});
}

void GameManager::Steering() { ControlSchemes::select(ControlScheme::Wheel); }

void GameManager::Buttens() { ControlSchemes::select(ControlScheme::Buttons); }

void GameManager::Tilt() { ControlSchemes::select(ControlScheme::Tilt); }

// Steps through tilt, buttons and wheel: from 0, the first press gives 1 and tilt, the second 2
// and buttons, the third 3 and wheel. The third also resets the counter to 0, so neither check
// below matches on that press. Choosing a scheme by its own button does not move the counter.
void GameManager::ButtonClick() {
  clickCounter += 1;
  if (clickCounter == 3) {
    Steering();
    clickCounter = 0;
  }
  if (clickCounter == 2) Buttens();
  if (clickCounter == 1) Tilt();
}

void GameManager::restart() {
  if (startLeaving()) startSequence(restartm());
}

void GameManager::nextLevel() {
  const int mode = MainMenu::ModeNo;
  int* index = levelIndexOf(mode);
  if (!index) {
    platform::debugLog("GameManager.nextLevel: MainMenu.ModeNo " + std::to_string(mode) + " is no game mode");
    return;
  }
  // Claimed after the mode check, so a call with an unknown mode does not use up the latch and
  // block restart and home.
  if (!startLeaving()) return;
  // Only the mode being played counts: another mode's last level must not end this one. An
  // index past the last level (a stale one) goes to the menu too, never to a level that is not there.
  const LevelRoots roots = levelRootsOf(*this, mode);
  // With ten roots, index 9 goes to the menu and index 8 moves on to 9. The cast keeps an empty
  // list right: 0 - 1 gives -1 and leads to the menu, where an unsigned size would wrap to a huge
  // number.
  if (*index >= static_cast<int>(roots.list->size()) - 1) {
    loadSceneNow("MainMenu");
    return;
  }
  *index += 1;
  // A pause behind the win panel would hold the sequence's wait for ever.
  Time::setTimeScale(1.f);
  // The index has moved on by now, so the gameplay scene that this loads sets up the next level
  // when its Start reads it.
  startSequence(level());
}

void GameManager::home() {
  if (startLeaving()) startSequence(Home());
}

// ---- Sequences ----

Sequence GameManager::level() {
  show(loadpane);
  requestInterstitial();
  co_await wait(1.0);
  loadSceneNow("gameplay");
  hide(loadpane);
}

// Leaves the level index alone, so the reloaded scene sets up the same level. Time is set running
// before the wait, since a restart from a pause or fail panel begins at scale 0.
Sequence GameManager::restartm() {
  show(loadpane);
  hide(kivcam);
  Time::setTimeScale(1.f);
  requestInterstitial();
  loaderFor(*this, sceneLoader).LoadSceneAsync("gameplay");
  co_await wait(2.0);
  hide(loadpane);
  show(kivcam);
}

Sequence GameManager::Home() {
  show(loadpane);
  // Has to come before the wait, which counts game time: at the scale of 0 left by a pause or fail
  // panel, the menu would never load.
  Time::setTimeScale(1.f);
  requestInterstitial();
  co_await wait(1.0);
  // Lifts the mute of a pause or fail panel before the menu comes up.
  restoreStoredVolume();
  requestInterstitial();
  requestInterstitial();
  loadSceneNow("MainMenu");
}

Sequence GameManager::levelFailed() {
  // The loss is claimed before the two seconds below, so a win reached during them is refused.
  if (!decideOutcome(false)) co_return;  // the level was won first
  hide(pausebtan);
  co_await wait(2.0);
  show(failPanel);
  // Goes through the leaving check because restart or home may have been tapped during the wait; a
  // plain freeze would then stall their own waits.
  freezeUnderPanel();
  AudioListener::setVolume(0.f);
  if (policesiren) policesiren->pause();
}

}  // namespace game
