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
  platform::GameObject* loadpane = nullptr;
  platform::GameObject* failPanel = nullptr;
  platform::GameObject* pausebtan = nullptr;
  platform::GameObject* timebar = nullptr;
  platform::GameObject* chancebar = nullptr;
  platform::GameObject* siren = nullptr;
  platform::GameObject* minimap = nullptr;
  platform::GameObject* proparkingObstacles = nullptr;
  platform::GameObject* enviroment = nullptr;
  platform::GameObject* AIcars = nullptr;
  platform::GameObject* kivcam = nullptr;
  platform::GameObject* controllerBtns = nullptr;
  platform::GameObject* BELT = nullptr;
  platform::GameObject* CntrlBtnRaceMode = nullptr;
  std::vector<platform::Animator*> camerasAnimator;
  std::vector<platform::Transform*> cars;
  std::vector<platform::Transform*> startingpoint;
  std::vector<platform::Transform*> levels;
  std::vector<platform::Transform*> startPointParking;
  std::vector<platform::Transform*> ParkingLevels;
  std::vector<platform::Transform*> startingpointProparking;
  std::vector<platform::Transform*> ProparkingLevels;
  std::vector<platform::Transform*> SPRaceLevels;
  std::vector<platform::Transform*> RacingLevels;

 private:
  platform::Transform* car = nullptr;  // the player's car, once placed
  int levelNo = 0;

 public:
  platform::SoundSource* Alarm = nullptr;
  platform::SoundSource* policesiren = nullptr;
  platform::SoundSource* BGRaceSound = nullptr;
  platform::SoundSource* countdown = nullptr;
  platform::SoundSource* buzzer = nullptr;
  platform::SoundSource* BGparking = nullptr;
  platform::SoundSource* seatbelt = nullptr;
  // The live manager of the current gameplay scene; set when that scene starts.
  static inline GameManager* mnger = nullptr;
  platform::FollowCamera* kivcamera = nullptr;
  std::vector<platform::GameObject*> RacemodeCamera;
  std::vector<platform::GameObject*> InstPanelRaceMode;
  std::vector<platform::GameObject*> contdowm;
  std::vector<platform::GameObject*> man;
  platform::TextLabel* levelno = nullptr;
  player* playe = nullptr;
  std::vector<platform::GameObject*> Fakecar;
  std::vector<platform::GameObject*> instructionPanels;
  std::vector<platform::GameObject*> cameras;
  int i = 0;  // the level number on show
  // Where the in-game control-scheme button is in its cycle; lives for the process.
  static inline int clickCounter = 0;

 private:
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
