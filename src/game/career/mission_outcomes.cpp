// The player's career sequences: the outcome of each mission once its fake car is rammed
// (black screen, the arrest cutscene, the win panel with the reward and the unlock, an
// advert), level six's mid-mission scene, the character swap and the fireworks.
#include <string_view>
#include <vector>

#include "game/career/career.h"
#include "game/core/progress.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/scene_actions.h"
#include "game/gameplay/timer.h"
#include "game/menus/level_selection.h"
#include "game/props/rotate.h"
#include "platform/audio/audio.h"
#include "platform/motion/animator.h"
#include "platform/store/store.h"

namespace game {

using career::elementOf;
using career::setFlag;
using career::setFollowing;
using career::setOwnFlag;
using platform::GameObject;
using platform::Sequence;
using platform::Time;
using platform::wait;

namespace {

// One mission's outcome: the tag of the car to ram, its sequence, the cutscene shown
// after the black screen, how long it runs, and whether the siren stops with the black
// screen (step 1) or only when the cutscene comes (step 2).
struct MissionOutcome {
  std::string_view tag;
  Sequence (player::*sequence)();
  int cutsceneRoot;  // scenes[n]
  double cutsceneSeconds;
  int sirenPausedAtStep;
};

constexpr MissionOutcome kMissionOutcomes[] = {
    {"hit", &player::Scene1, 0, 8.0, 1},     {"lvl2", &player::Scene2, 1, 7.0, 2},
    {"lvl3", &player::Scene3, 2, 8.0, 2},    {"lvl4", &player::Scene4, 3, 7.0, 1},
    {"levl5", &player::Scene5, 4, 7.0, 1},   {"levl6", &player::Scene6, 5, 7.0, 1},
    {"lvl7", &player::Scene7, 6, 9.2, 1},    {"lvl8", &player::Scene8, 7, 8.2, 1},
    {"lvl9", &player::Scene9, 8, 8.2, 1},    {"lvl10", &player::Scene10, 9, 8.2, 1},
};

constexpr double kBlackScreenSeconds = 3.0;
constexpr int kMidMissionRoot = 10;  // scenes[10]: level six's mid-mission cutscene

const MissionOutcome& outcomeOfLevel(int level) { return kMissionOutcomes[level - 1]; }

const MissionOutcome* outcomeTagged(std::string_view tag) {
  for (const MissionOutcome& outcome : kMissionOutcomes) {
    if (outcome.tag == tag) return &outcome;
  }
  return nullptr;
}

// The manager's objects, or nothing when the car has no manager wired.
GameObject* blackscreenOf(const GameManager* manager) { return manager ? manager->blackscreen : nullptr; }

GameObject* sceneRoot(const player& self, int n) { return elementOf(self.scenes, n, "player.scenes"); }

void pauseSiren(const GameManager* manager) {
  if (manager && manager->policesiren) manager->policesiren->pause();
}

void recordCareerWin() {
  recordWin(platform::services().settings(), kCareerProgressKey, Level_Selection::LevelNO, RewardOrder::CashFirst);
}

// The countdown of this scene, if it has started (an earlier scene's may still be named).
Timer* liveCountdown(const platform::Scene& scene) {
  Timer* countdown = Timer::time;
  return countdown && scene.contains(countdown) ? countdown : nullptr;
}

Sequence playOutcome(player& self, const MissionOutcome& outcome) {
  GameManager* const manager = self.mnger;
  GameObject* const cutscene = sceneRoot(self, outcome.cutsceneRoot);

  hide(self.contolbutton);
  show(blackscreenOf(manager));
  if (outcome.sirenPausedAtStep == 1) pauseSiren(manager);
  co_await wait(kBlackScreenSeconds);

  hide(blackscreenOf(manager));
  if (outcome.sirenPausedAtStep == 2) pauseSiren(manager);
  show(cutscene);
  if (manager) {
    hide(manager->kivcam);
    hide(manager->controllerBtns);
  }
  co_await wait(outcome.cutsceneSeconds);

  hide(cutscene);
  show(self.WinPanel);
  recordCareerWin();
  requestInterstitial();
}

}  // namespace

Sequence player::Scene1() { return playOutcome(*this, outcomeOfLevel(1)); }
Sequence player::Scene2() { return playOutcome(*this, outcomeOfLevel(2)); }
Sequence player::Scene3() { return playOutcome(*this, outcomeOfLevel(3)); }
Sequence player::Scene4() { return playOutcome(*this, outcomeOfLevel(4)); }
Sequence player::Scene5() { return playOutcome(*this, outcomeOfLevel(5)); }
Sequence player::Scene6() { return playOutcome(*this, outcomeOfLevel(6)); }
Sequence player::Scene7() { return playOutcome(*this, outcomeOfLevel(7)); }
Sequence player::Scene8() { return playOutcome(*this, outcomeOfLevel(8)); }
Sequence player::Scene9() { return playOutcome(*this, outcomeOfLevel(9)); }
Sequence player::Scene10() { return playOutcome(*this, outcomeOfLevel(10)); }

// Level six, half way: the police car is held while the robbers' getaway is shown, then
// the getaway car drives off and a second briefing freezes the game.
Sequence player::lvl6_1() {
  GameObject* const cutscene = sceneRoot(*this, kMidMissionRoot);
  hide(contolbutton);
  setCarDrag(100.f);
  co_await wait(1.0);
  show(cutscene);
  setOwnFlag(camlvl6, "lvl6 2");
  setFlag(manlvl6, "manrun");
  setFollowing(personlvl6, true);
  co_await wait(1.0);
  show(blackscreenOf(mnger));
  co_await wait(3.0);
  hide(personlvl6);
  setFollowing(fakecarlvl6, true);
  hide(blackscreenOf(mnger));
  hide(camlvl6);
  setCarDrag(0.f);
  co_await wait(2.0);
  // As with the intros' briefings: no panel, nothing to unfreeze the game with.
  if (inspanel6_2) {
    show(inspanel6_2);
    if (mnger) {
      mnger->freezeUnderPanel();
    } else {
      Time::setTimeScale(0.f);
    }
  }
  co_await wait(15.0);  // frozen until the second briefing is dismissed
  hide(cutscene);       // the root shown above, so nothing of it outlives the scene
}

// Behind a black screen one character gives way to another; then the car that carries
// this behaviour drives on along its waypoints, its wheels turning.
Sequence player::cars() {
  co_await wait(0.0);
  show(blackscreenOf(mnger));
  co_await wait(1.0);
  if (mnger) {
    hide(elementOf(mnger->man, 0, "GameManager.man"));
    show(elementOf(mnger->man, 1, "GameManager.man"));
  }
  co_await wait(2.0);
  hide(blackscreenOf(mnger));
  setFollowing(&gameObject(), true);
  for (GameObject* wheel : WHEELS) {
    if (!wheel) continue;
    if (Rotate* spinner = wheel->getComponent<Rotate>()) spinner->setEnabled(true);
  }
}

// One firework at a time, each for 5 s, from the list as it stands when the show starts.
Sequence player::Fire() {
  const std::vector<GameObject*> shownInTurn = fireworks;
  for (GameObject* firework : shownInTurn) {
    show(firework);
    co_await wait(5.0);
    hide(firework);
  }
}

Sequence player::careerScene(std::string name) {
  if (name == "Fire") return Fire();
  if (name == "cars") return cars();
  if (name == "lvl6_1") {
    // Driving back through its volume, or into it with the level decided, must not brake
    // the car and freeze the game behind a briefing again.
    const bool decided = missionWon_ || (mnger && mnger->outcomeDecided());
    if (midMissionPlayed_ || decided) return Sequence();
    midMissionPlayed_ = true;
    return lvl6_1();
  }
  const MissionOutcome* outcome = outcomeTagged(name);
  // The hit handler has the level decided first (a mission out of time is lost, one won
  // stays won); this keeps a second outcome from starting by any other way in as well.
  if (!outcome || missionWon_) return Sequence();
  missionWon_ = true;
  // Won: the countdown stops, so it can neither run out over the arrest or the win panel
  // nor go on counting behind them.
  if (liveCountdown(Behaviour::scene())) Timer::timerIsRunning = false;
  return (this->*(outcome->sequence))();
}

void describeCareerOutcomes(platform::TypeBuilder<player>& type) {
  type.operation("scene", &player::Scene1)
      .operation("Scene2", &player::Scene2)
      .operation("Scene3", &player::Scene3)
      .operation("Scene4", &player::Scene4)
      .operation("Scene5", &player::Scene5)
      .operation("Scene6", &player::Scene6)
      .operation("Scene7", &player::Scene7)
      .operation("Scene8", &player::Scene8)
      .operation("Scene9", &player::Scene9)
      .operation("Scene10", &player::Scene10)
      .operation("lvl6_1", &player::lvl6_1)
      .operation("cars", &player::cars)
      .operation("Fire", &player::Fire)
      .property<bool>("missionWon", [](const player& self) { return self.missionWon(); });
}

}  // namespace game
