#pragma once
// The gameplay scene's manager. At scene start it sets the level up for the mode being
// played (career, parking, pro parking, racing); each frame it shows the level number;
// and it holds the buttons of the pause, fail and win panels and the control-scheme
// buttons. Its `levelFailed` sequence is what the countdown runs when time is up.
#include <vector>

#include "platform/core/core.h"

namespace platform {
class Animator;
class FollowCamera;
class SoundSource;
class TextLabel;
}  // namespace platform

namespace game {

class SceneLoader;
class player;
struct RaceStartLevel;

class GameManager : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<GameManager>& type);

  void Start() override;
  void Update() override;

  // Buttons.
  void pausebtn();
  void Resbtn();
  void ok();
  void ook();
  void seatbealt();
  void minmap();
  void Steering();
  void Buttens();
  void Tilt();
  void ButtonClick();
  void restart();
  void nextLevel();
  void home();

  // A level is decided once: the first win or loss to start holds, and a later one does nothing
  // (a cone after the winning park, a goal reached while the fail panel comes). True for the
  // first, which goes ahead; every outcome of the level asks before it starts.
  bool decideOutcome(bool won);
  bool outcomeDecided() const { return outcome_ != Outcome::Undecided; }

  // Freezes the world under a panel (a briefing, a fail panel), unless the player is already
  // leaving the level: the way out waits a second of game time, and a freeze then would leave
  // the loading cover up for ever.
  void freezeUnderPanel();

  // Timed sequences.
  platform::Sequence level();
  platform::Sequence restartm();
  platform::Sequence Home();
  platform::Sequence levelFailed();
  // The career missions' intros, one per level (career/mission_intros.cpp).
  platform::Sequence level1();
  platform::Sequence level2();
  platform::Sequence level3();
  platform::Sequence level4();
  platform::Sequence level5();
  platform::Sequence level6();
  platform::Sequence level7();
  platform::Sequence level8();
  platform::Sequence level9();
  platform::Sequence level10();

  // ---- Wired by the scene file (the names are the scene's and the console's) ----
  // Career missions. `fakecarN` is mission N's getaway car (`fakecaar8` is mission 8's);
  // `startingpoint[k]` and `levels[k]` are career level k's start point and root;
  // `cameras[k]` its mission camera and `instructionPanels[k]` its briefing card;
  // `man[n]` the intros' characters and `camerasAnimator[n]` the animators of their
  // cameras' and characters' moves; `blackscreen` the black card an intro cuts through;
  // `traffic` the city's traffic, which an intro clears.
  platform::GameObject* fakecar1 = nullptr;
  platform::GameObject* fakecar2 = nullptr;
  platform::GameObject* fakecar3 = nullptr;
  platform::GameObject* fakecar4 = nullptr;
  platform::GameObject* fakecar5 = nullptr;
  platform::GameObject* fakecar6 = nullptr;
  platform::GameObject* fakecar7 = nullptr;
  platform::GameObject* fakecaar8 = nullptr;
  platform::GameObject* fakecar9 = nullptr;
  platform::GameObject* fakecar10 = nullptr;
  platform::GameObject* blackscreen = nullptr;
  platform::GameObject* traffic = nullptr;
  std::vector<platform::Transform*> startingpoint;
  std::vector<platform::Transform*> levels;
  std::vector<platform::GameObject*> cameras;
  std::vector<platform::GameObject*> instructionPanels;
  std::vector<platform::GameObject*> man;
  std::vector<platform::Animator*> camerasAnimator;

  // Parking and pro parking: each level's start point and root, and the pro parking yard's
  // extra obstacles.
  std::vector<platform::Transform*> startPointParking;
  std::vector<platform::Transform*> ParkingLevels;
  std::vector<platform::Transform*> startingpointProparking;
  std::vector<platform::Transform*> ProparkingLevels;
  platform::GameObject* proparkingObstacles = nullptr;

  // Racing. `SPRaceLevels[k]` is race k's start point and `RacingLevels[k]` its root;
  // `RacemodeCamera` the races' intro cameras, `InstPanelRaceMode[0]` the race briefing,
  // `contdowm` the countdown's displays ("GO!", "1", "2", "3"), `CntrlBtnRaceMode` the race
  // HUD and controls, `Fakecar` every race's opponents, `BGRaceSound` the race music.
  std::vector<platform::Transform*> SPRaceLevels;
  std::vector<platform::Transform*> RacingLevels;
  std::vector<platform::GameObject*> RacemodeCamera;
  std::vector<platform::GameObject*> InstPanelRaceMode;
  std::vector<platform::GameObject*> contdowm;
  platform::GameObject* CntrlBtnRaceMode = nullptr;
  std::vector<platform::GameObject*> Fakecar;
  platform::SoundSource* BGRaceSound = nullptr;

  // The HUD and panels. `loadpane` is the loading cover, `pausebtan` the HUD's pause button,
  // `timebar` and `chancebar` the countdown and the chances left, `siren` the siren icon,
  // `BELT` the belt-on sign, `controllerBtns` the on-screen driving controls, `levelno` the
  // level number's text.
  platform::GameObject* loadpane = nullptr;
  platform::GameObject* failPanel = nullptr;
  platform::GameObject* pausebtan = nullptr;
  platform::GameObject* timebar = nullptr;
  platform::GameObject* chancebar = nullptr;
  platform::GameObject* siren = nullptr;
  platform::GameObject* BELT = nullptr;
  platform::GameObject* controllerBtns = nullptr;
  platform::TextLabel* levelno = nullptr;

  // The world. `enviroment` is the city, `AIcars` its traffic, `minimap` the minimap's
  // camera; `kivcam` is the follow camera's object and `kivcamera` the camera itself;
  // `cars[0]` is the player's car and `cars[1]` the race car; `playe` the rules of the car
  // being driven.
  platform::GameObject* enviroment = nullptr;
  platform::GameObject* AIcars = nullptr;
  platform::GameObject* minimap = nullptr;
  platform::GameObject* kivcam = nullptr;
  platform::FollowCamera* kivcamera = nullptr;
  std::vector<platform::Transform*> cars;
  player* playe = nullptr;

  // Sounds: `Alarm` the bank alarm of the first mission's intro, `buzzer` the race start's,
  // `BGparking` the parking music, `seatbelt` the belt's click.
  platform::SoundSource* Alarm = nullptr;
  platform::SoundSource* policesiren = nullptr;
  platform::SoundSource* countdown = nullptr;
  platform::SoundSource* buzzer = nullptr;
  platform::SoundSource* BGparking = nullptr;
  platform::SoundSource* seatbelt = nullptr;

  // ---- State ----
  int i = 0;  // the level number on show
  // The live manager of the current gameplay scene (`mnger`); set when that scene starts.
  static inline GameManager* mnger = nullptr;
  // Where the in-game control-scheme button is in its cycle; lives for the process.
  static inline int clickCounter = 0;

 private:
  platform::Transform* car = nullptr;  // the player's car, once placed
  int levelNo = 0;
  SceneLoader* sceneLoader = nullptr;
  enum class Outcome { Undecided, Won, Lost };
  Outcome outcome_ = Outcome::Undecided;
  // Set by the first of restart, next level and home: the level is on its way out, and a
  // second tap on any of them must not start another change (a double NEXT skipping a level).
  bool leaving_ = false;
  // The time scale a pause found, to resume to: a briefing paused and resumed stays frozen
  // until its own button is pressed. Forgotten when a briefing is dismissed under the pause.
  bool paused_ = false;
  float timeScaleBeforePause_ = 1.f;

  bool startLeaving();
  bool outcomePanelShown() const;

  void setUpCareer(int levelIndex);
  void setUpParking(int levelIndex);
  void setUpProParking(int levelIndex);
  void setUpRacing(int levelIndex);
  void placeCar(platform::Transform* startPoint);

  // The intro of career level 1..10 (career/mission_intros.cpp); no sequence for another
  // number.
  platform::Sequence careerIntro(int levelNumber);

  // The race starts (src/game/racing/race_start.cpp): `raceStart(n)` is `racelvl<n>`, no
  // sequence for a level number outside 1..10.
  platform::Sequence raceStart(int levelNumber);
  platform::Sequence racelvl1();
  platform::Sequence racelvl2();
  platform::Sequence racelvl3();
  platform::Sequence racelvl4();
  platform::Sequence racelvl5();
  platform::Sequence racelvl6();
  platform::Sequence racelvl7();
  platform::Sequence racelvl8();
  platform::Sequence racelvl9();
  platform::Sequence racelvl10();
  platform::Sequence raceStartSequence(const RaceStartLevel& level);
  void placeRaceCar();
  void releaseOpponents();
  static void describeRaceStarts(platform::TypeBuilder<GameManager>& type);
};

}  // namespace game
