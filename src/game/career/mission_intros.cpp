// The ten career intros. Each places the police car on its mission's start point, hides
// the driving controls and the follow camera, plays its cutscene through the mission
// camera (fake cars driving off, characters, black-screen cuts, camera moves started by
// animator flags), hands back to the follow camera for 2 s and ends on the mission's
// instruction panel with the game frozen. Each is written out shot by shot: the missions
// differ too much for a table to read better.
#include "game/career/career.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/scene_actions.h"
#include "platform/audio/audio.h"
#include "platform/motion/animator.h"

namespace game {

using career::elementOf;
using career::setAIDriving;
using career::setFlag;
using career::setFollowing;
using career::setOwnFlag;
using platform::GameObject;
using platform::Sequence;
using platform::Time;
using platform::wait;

namespace {

// One mission's view of the manager's cutscene lists, k being the mission's level index.
class Shots {
 public:
  Shots(GameManager& manager, int levelIndex) : manager_(manager), k_(levelIndex) {}

  platform::Transform* startPoint() const {
    return elementOf(manager_.startingpoint, k_, "GameManager.startingpoint");
  }
  GameObject* missionCamera() const { return elementOf(manager_.cameras, k_, "GameManager.cameras"); }
  GameObject* man(int n) const { return elementOf(manager_.man, n, "GameManager.man"); }
  // A flag on camerasAnimator[n]: the mission cameras' moves (n = k) and the characters'.
  void flag(int n, const std::string& name) const {
    setFlag(elementOf(manager_.camerasAnimator, n, "GameManager.camerasAnimator"), name);
  }
  void cameraFlag(const std::string& name) const { flag(k_, name); }

  // The controls and the follow camera go; the mission camera takes over.
  void openCutscene() const {
    hide(manager_.controllerBtns);
    hide(manager_.kivcam);
    show(missionCamera());
  }
  // The follow camera takes over again; the mission camera goes.
  void handOver() const {
    show(manager_.kivcam);
    hide(missionCamera());
  }
  // The instruction panel over a frozen world; its button (`ok`) starts the chase. A
  // scene without the panel has nothing to unfreeze the game with, so it is not frozen.
  void showBriefing() const {
    GameObject* panel = elementOf(manager_.instructionPanels, k_, "GameManager.instructionPanels");
    if (!panel) return;
    show(panel);
    manager_.freezeUnderPanel();
  }
  void brief() const {
    showBriefing();
    play(manager_.seatbelt);
  }

 private:
  GameManager& manager_;
  int k_;
};

}  // namespace

Sequence GameManager::careerIntro(int levelNumber) {
  switch (levelNumber) {
    case 1: return level1();
    case 2: return level2();
    case 3: return level3();
    case 4: return level4();
    case 5: return level5();
    case 6: return level6();
    case 7: return level7();
    case 8: return level8();
    case 9: return level9();
    case 10: return level10();
    default: return Sequence();
  }
}

// A bank alarm: the camera looks on, then moves off, while the alarm rings.
Sequence GameManager::level1() {
  const Shots shots(*this, 0);
  placeCar(shots.startPoint());
  co_await wait(0.0);
  shots.openCutscene();
  play(Alarm);
  co_await wait(15.5);
  shots.cameraFlag("cam2");
  co_await wait(5.5);
  shots.handOver();
  co_await wait(2.0);
  shots.brief();
}

// A convoy of three cars drives off.
Sequence GameManager::level2() {
  const Shots shots(*this, 1);
  placeCar(shots.startPoint());
  shots.openCutscene();
  co_await wait(2.0);
  setFollowing(fakecar1, true);
  setFollowing(fakecar2, true);
  setFollowing(fakecar3, true);
  co_await wait(4.0);
  shots.cameraFlag("cam2lvl2 2");
  co_await wait(2.0);
  show(blackscreen);
  co_await wait(2.0);
  hide(blackscreen);
  shots.handOver();
  co_await wait(2.0);
  shots.brief();
}

// A shooting in an alley.
Sequence GameManager::level3() {
  const Shots shots(*this, 2);
  placeCar(shots.startPoint());
  shots.openCutscene();
  co_await wait(4.3);
  shots.flag(10, "death");
  co_await wait(7.0);
  shots.cameraFlag("camera3 lv3 2");
  co_await wait(0.0);
  show(blackscreen);
  hide(shots.man(2));
  co_await wait(2.0);
  hide(blackscreen);
  shots.handOver();
  co_await wait(2.0);
  shots.brief();
}

// A witness who runs.
Sequence GameManager::level4() {
  const Shots shots(*this, 3);
  placeCar(shots.startPoint());
  shots.openCutscene();
  co_await wait(3.0);
  show(blackscreen);
  co_await wait(1.0);
  hide(shots.man(3));
  co_await wait(0.0);
  hide(blackscreen);
  setFollowing(fakecar4, true);
  shots.cameraFlag("cam3 lvl4 2");
  co_await wait(2.3);
  shots.cameraFlag("cam3 lvl4 3");
  co_await wait(2.0);
  shots.handOver();
  co_await wait(2.0);
  shots.brief();
}

// The ring road: its camera moves by its own animator, and the traffic is cleared once
// the chase is under way.
Sequence GameManager::level5() {
  const Shots shots(*this, 4);
  placeCar(shots.startPoint());
  shots.openCutscene();
  co_await wait(3.0);
  setFollowing(fakecar5, true);
  setOwnFlag(shots.missionCamera(), "cam5 lvl5 2");
  co_await wait(7.0);
  shots.handOver();
  co_await wait(2.0);
  shots.showBriefing();
  co_await wait(10.0);  // frozen until the briefing is dismissed
  hide(traffic);
  play(seatbelt);
}

// Armed robbers at a shop: their car stops, the two walk out and one takes aim.
Sequence GameManager::level6() {
  const Shots shots(*this, 5);
  placeCar(shots.startPoint());
  shots.openCutscene();
  hide(shots.man(4));
  hide(shots.man(5));
  setFollowing(fakecar6, true);
  co_await wait(3.0);
  setFollowing(fakecar6, false);
  show(blackscreen);
  co_await wait(3.0);
  hide(blackscreen);
  show(shots.man(4));
  show(shots.man(5));
  setFollowing(shots.man(5), true);
  setFollowing(shots.man(4), true);
  shots.cameraFlag("cam6lvl62");
  co_await wait(4.0);
  shots.cameraFlag("cam6 lvl6 3");
  co_await wait(3.5);
  setFollowing(shots.man(5), false);
  setFollowing(shots.man(4), false);
  setOwnFlag(shots.man(5), "man rifle2");
  shots.flag(11, "rifle aim");
  shots.flag(13, "start");
  shots.flag(14, "go");
  co_await wait(1.0);
  shots.handOver();
  hide(shots.man(4));
  hide(shots.man(5));
  co_await wait(2.0);
  shots.brief();
}

// A hostage taken: the car stops, the hostage is led in, the car drives off.
Sequence GameManager::level7() {
  const Shots shots(*this, 6);
  placeCar(shots.startPoint());
  shots.openCutscene();
  setFollowing(fakecar7, true);
  co_await wait(4.0);
  show(blackscreen);
  setFollowing(fakecar7, false);
  co_await wait(3.0);
  hide(blackscreen);
  shots.cameraFlag("cam7 lvl7 2");
  show(shots.man(7));
  shots.flag(15, "hostage");
  co_await wait(2.0);
  show(blackscreen);
  co_await wait(3.0);
  hide(blackscreen);
  setFollowing(fakecar7, true);
  shots.cameraFlag("cam7 lvl7 3");
  hide(shots.man(7));
  hide(shots.man(6));
  co_await wait(3.5);
  shots.handOver();
  co_await wait(2.0);
  shots.brief();
}

// A deal in a car park: the car pulls in, hands are shaken, the car leaves.
Sequence GameManager::level8() {
  const Shots shots(*this, 7);
  placeCar(shots.startPoint());
  shots.openCutscene();
  show(shots.man(11));
  hide(shots.man(10));
  show(shots.man(9));
  setFollowing(fakecaar8, true);
  co_await wait(4.42);
  setFollowing(fakecaar8, false);
  show(blackscreen);
  co_await wait(3.0);
  hide(blackscreen);
  show(shots.man(8));
  shots.flag(17, "shake hand");
  shots.cameraFlag("cam8 lvl8 2");
  co_await wait(2.5);
  hide(shots.man(11));
  show(shots.man(10));
  co_await wait(2.0);
  hide(shots.man(8));
  hide(shots.man(9));
  shots.cameraFlag("cam8 lvl8 3");
  setFollowing(fakecaar8, true);
  show(blackscreen);
  co_await wait(3.0);
  hide(blackscreen);
  shots.handOver();
  co_await wait(2.0);
  shots.brief();
}

// A car thief: the car waits while the two walk to it, then drives off under AI.
Sequence GameManager::level9() {
  const Shots shots(*this, 8);
  placeCar(shots.startPoint());
  shots.openCutscene();
  setAIDriving(fakecar9, false);
  co_await wait(7.0);
  show(blackscreen);
  co_await wait(2.0);
  setFollowing(shots.man(13), false);
  setFollowing(shots.man(12), false);
  hide(shots.man(13));
  hide(shots.man(12));
  co_await wait(1.0);
  hide(blackscreen);
  shots.cameraFlag("cam9 lvl9 2");
  setAIDriving(fakecar9, true);
  co_await wait(4.0);
  shots.handOver();
  co_await wait(2.0);
  shots.brief();
}

// The last big escape.
Sequence GameManager::level10() {
  const Shots shots(*this, 9);
  placeCar(shots.startPoint());
  shots.openCutscene();
  setAIDriving(fakecar10, false);
  co_await wait(2.0);
  show(blackscreen);
  co_await wait(3.0);
  shots.cameraFlag("cam10 lvl10 2");
  setAIDriving(fakecar10, true);
  hide(blackscreen);
  hide(shots.man(14));
  hide(shots.man(15));
  co_await wait(4.0);
  shots.handOver();
  co_await wait(2.0);
  shots.brief();
}

void describeCareerIntros(platform::TypeBuilder<GameManager>& type) {
  type.operation("level1", &GameManager::level1)
      .operation("level2", &GameManager::level2)
      .operation("level3", &GameManager::level3)
      .operation("level4", &GameManager::level4)
      .operation("level5", &GameManager::level5)
      .operation("level6", &GameManager::level6)
      .operation("level7", &GameManager::level7)
      .operation("level8", &GameManager::level8)
      .operation("level9", &GameManager::level9)
      .operation("level10", &GameManager::level10);
}

}  // namespace game
