#pragma once
// The player's car: what its trigger volumes and collisions mean. Cones cost a chance
// (eight of them), the parking bays win the level, scripted volumes steer or stop the car,
// and hitting a level's fake car stops that car and ends the countdown.
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace platform {
class Animator;
class SoundSource;
class TextLabel;
}  // namespace platform

namespace game {

class GameManager;

class player : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<player>& type);

  void Start() override;
  void OnTriggerEnter(platform::GameObject& other) override;
  void OnCollisionEnter(platform::GameObject& other) override;

  // Out of chances: the controls go at once, the fail panel a second later.
  platform::Sequence LevelFailed();

  // The career missions' sequences (career/mission_outcomes.cpp): the outcome of each
  // mission's rammed fake car (level 1's is registered as "scene": the C++ name is taken
  // by a behaviour's scene()), level six's mid-mission scene, the character swap and the
  // fireworks.
  platform::Sequence Scene1();
  platform::Sequence Scene2();
  platform::Sequence Scene3();
  platform::Sequence Scene4();
  platform::Sequence Scene5();
  platform::Sequence Scene6();
  platform::Sequence Scene7();
  platform::Sequence Scene8();
  platform::Sequence Scene9();
  platform::Sequence Scene10();
  platform::Sequence lvl6_1();
  platform::Sequence cars();
  platform::Sequence Fire();
  // A mission's outcome has started in this scene: later rams start nothing.
  bool missionWon() const { return missionWon_; }

  // ---- Wired by the scene file (the names are the scene's and the console's) ----
  // Career missions. `fakecar` is mission 1's getaway car and `fakecarlvlN` mission N's:
  // ramming it wins the mission. Level six's mid-mission scene has its own passer-by
  // (`personlvl6`), the shop camera's object and animator (`camlvl6`, `cameralvl6`), the
  // runner's animator (`manlvl6`) and a second briefing (`inspanel6_2`). `scenes[n]` are
  // the missions' outcome cutscenes (scenes[10] level six's mid-mission one), `fireworks`
  // the bursts of the last mission's win.
  platform::GameObject* fakecar = nullptr;
  platform::GameObject* fakecarlvl2 = nullptr;
  platform::GameObject* fakecarlvl3 = nullptr;
  platform::GameObject* fakecarlvl4 = nullptr;
  platform::GameObject* fakecarlvl5 = nullptr;
  platform::GameObject* fakecarlvl6 = nullptr;
  platform::GameObject* fakecarlvl7 = nullptr;
  platform::GameObject* fakecarlvl8 = nullptr;
  platform::GameObject* fakecarlvl9 = nullptr;
  platform::GameObject* fakecarlvl10 = nullptr;
  platform::GameObject* personlvl6 = nullptr;
  platform::GameObject* camlvl6 = nullptr;
  platform::Animator* cameralvl6 = nullptr;
  platform::Animator* manlvl6 = nullptr;
  platform::GameObject* inspanel6_2 = nullptr;
  std::vector<platform::GameObject*> scenes;
  std::vector<platform::GameObject*> fireworks;

  // Panels. `FailPanel` and `WinPanel` are a career mission's, `failpanelpark` and
  // `WinPanelpark` a parking level's (and a race's), `PauseMenu` the pause menu.
  platform::GameObject* FailPanel = nullptr;
  platform::GameObject* WinPanel = nullptr;
  platform::GameObject* failpanelpark = nullptr;
  platform::GameObject* WinPanelpark = nullptr;
  platform::GameObject* PauseMenu = nullptr;

  // The car and what shows on it. `playercar` is this car's own object, `camcar` the camera
  // that circles it after a parking win, `firework` that win's fireworks, `WHEELS` its tyres
  // (their spinners run while a script drives the car), `contolbutton` the pedals the rules
  // hide, `Chance` the text of the chances left.
  platform::GameObject* playercar = nullptr;
  platform::GameObject* camcar = nullptr;
  platform::GameObject* firework = nullptr;
  std::vector<platform::GameObject*> WHEELS;
  platform::GameObject* contolbutton = nullptr;
  platform::TextLabel* Chance = nullptr;

  // Sounds: a cone hit, the win's fanfare, and `winpanel` the win panel's sting.
  platform::SoundSource* hitSound = nullptr;
  platform::SoundSource* victorysound = nullptr;
  platform::SoundSource* winpanel = nullptr;

  // The level's manager (`mnger`), asked whether an outcome is the level's first.
  GameManager* mnger = nullptr;

  // ---- State ----
  int i = 8;  // chances left

 private:
  platform::Sequence triggerEntered(platform::GameObject* other);
  platform::Sequence collisionEntered(platform::GameObject* other);

  void moveOnto(const platform::GameObject& volume);
  void celebrateParkingWin();
  void celebrateProParkingWin();
  void showParkingWinPanel();
  void stopScriptedDrive();
  void hitCone();
  void showChances();
  void stopFakeCar(platform::GameObject* fakeCar, bool aiDriven);
  void setCarDrag(float drag);
  void startIfAny(platform::Sequence sequence);
  // Asks the manager whether this outcome is the level's first (see GameManager::decideOutcome).
  bool decide(bool won);
  bool decidedHere_ = false;  // without a manager the car keeps the decision itself

  // The career sequence a volume or a hit starts: "Fire", "cars", "lvl6_1", or a fake
  // car's tag for its mission's outcome (career/mission_outcomes.cpp). No sequence for
  // an unknown name, nor for a second outcome once the mission is won, nor for level
  // six's mid-mission scene a second time or in a level already won or lost.
  platform::Sequence careerScene(std::string name);
  bool missionWon_ = false;
  bool midMissionPlayed_ = false;  // level six's mid-mission scene plays once
};

}  // namespace game
