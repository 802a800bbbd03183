/*
 * Turns the car's trigger and collision callbacks into level outcomes. Each callback starts a
 * coroutine that reads the other object's tag and picks a reaction: a parking win, a scripted
 * scene, a lost chance or a rammed car. The parking wins, the rams and the last cone first ask
 * decide(), so only one of them can settle a level. What follows a settled outcome runs across
 * timed waits: controls go first, then the panel comes, and a parking win is recorded last.
 */
#include "game/gameplay/player.h"

#include <algorithm>
#include <string_view>

#include "game/career/career.h"
#include "game/core/progress.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/scene_actions.h"
#include "game/gameplay/timer.h"
#include "game/menus/level_selection.h"
#include "game/props/rotate.h"
#include "platform/audio/audio.h"
#include "platform/motion/animator.h"
#include "platform/motion/motion.h"
#include "platform/physics/physics.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

namespace game {

using platform::GameObject;
using platform::Sequence;
using platform::wait;

namespace {

// A level's fake car: the tag its body carries, the field naming it, what drives it, and
// whether the hit waits a frame first (the first two levels' cars do).
struct FakeCarHit {
  std::string_view tag;
  GameObject* player::*car;
  // Selects the component stopFakeCar switches off: AIDriver when true, WaypointFollower when
  // false.
  bool aiDriven;
  bool waitsAFrame;
};

// Tags are compared exactly, so each spelling here has to equal the one on the car's body. The
// same string is then handed to careerScene as the sequence name, so changing a tag changes both
// lookups.
constexpr FakeCarHit kFakeCarHits[] = {
    {"hit", &player::fakecar, false, true},        {"lvl2", &player::fakecarlvl2, false, true},
    {"lvl3", &player::fakecarlvl3, false, false},  {"lvl4", &player::fakecarlvl4, false, false},
    {"levl5", &player::fakecarlvl5, false, false}, {"levl6", &player::fakecarlvl6, false, false},
    {"lvl7", &player::fakecarlvl7, false, false},  {"lvl8", &player::fakecarlvl8, false, false},
    {"lvl9", &player::fakecarlvl9, true, false},   {"lvl10", &player::fakecarlvl10, true, false},
};

// The result points into a constant table, so it stays valid across a co_await in the caller.
const FakeCarHit* fakeCarHitFor(std::string_view tag) {
  for (const FakeCarHit& hit : kFakeCarHits) {
    if (hit.tag == tag) return &hit;
  }
  return nullptr;
}

// Null covers both a missing object and an object without a body, so callers need one check.
platform::RigidBody* bodyOf(GameObject* object) {
  return object ? object->getComponent<platform::RigidBody>() : nullptr;
}

void disable(platform::Behaviour* behaviour) {
  if (behaviour) behaviour->setEnabled(false);
}

void recordParkingWin(std::string_view progressKey, int levelIndex) {
  recordWin(platform::services().settings(), progressKey, levelIndex, RewardOrder::UnlockFirst);
}

}  // namespace

void player::describe(platform::TypeBuilder<player>& type) {
  type.field("fakecar", &player::fakecar)
      .field("fakecarlvl2", &player::fakecarlvl2)
      .field("fakecarlvl3", &player::fakecarlvl3)
      .field("fakecarlvl4", &player::fakecarlvl4)
      .field("fakecarlvl5", &player::fakecarlvl5)
      .field("fakecarlvl6", &player::fakecarlvl6)
      .field("fakecarlvl7", &player::fakecarlvl7)
      .field("fakecarlvl8", &player::fakecarlvl8)
      .field("fakecarlvl9", &player::fakecarlvl9)
      .field("fakecarlvl10", &player::fakecarlvl10)
      .field("FailPanel", &player::FailPanel)
      .field("WinPanel", &player::WinPanel)
      .field("PauseMenu", &player::PauseMenu)
      .field("playercar", &player::playercar)
      .field("personlvl6", &player::personlvl6)
      .field("camlvl6", &player::camlvl6)
      .field("camcar", &player::camcar)
      .field("firework", &player::firework)
      .field("inspanel6_2", &player::inspanel6_2)
      .field("failpanelpark", &player::failpanelpark)
      .field("WinPanelpark", &player::WinPanelpark)
      .field("contolbutton", &player::contolbutton)
      .field("WHEELS", &player::WHEELS)
      .field("mnger", &player::mnger)
      .field("cameralvl6", &player::cameralvl6)
      .field("manlvl6", &player::manlvl6)
      .field("hitSound", &player::hitSound)
      .field("victorysound", &player::victorysound)
      .field("winpanel", &player::winpanel)
      .field("i", &player::i)
      .field("Chance", &player::Chance)
      .field("fireworks", &player::fireworks)
      .field("scenes", &player::scenes)
      .operation("LevelFailed", &player::LevelFailed);
  describeCareerOutcomes(type);
}

void player::Start() { showChances(); }

void player::OnTriggerEnter(GameObject& other) { startSequence(triggerEntered(&other)); }

void player::OnCollisionEnter(GameObject& other) { startSequence(collisionEntered(&other)); }

// ---- Trigger volumes ----

Sequence player::triggerEntered(GameObject* other) {
  // A copy, kept in the coroutine's frame, so the comparisons after a wait don't depend on the
  // other object still existing.
  const std::string tag = other->tag();
  if (tag == "fireWork") startIfAny(careerScene("Fire"));
  if (tag == "Mover") moveOnto(*other);
  // The tag test must stay on the left: decide() claims the outcome as it answers, so asking it
  // first would let an unrelated volume settle the level.
  if (tag == "win" && decide(true)) {
    celebrateParkingWin();
    co_await wait(5.0);
    hide(camcar);
    showParkingWinPanel();
    recordParkingWin(kParkingProgressKey, Level_Selection::parkinglevel);
    requestInterstitial();
  }
  if (tag == "proparrkingwin" && decide(true)) {
    celebrateProParkingWin();
    // Shorter than the other win's five seconds, and no camcar to hide afterwards, since this
    // celebration never shows it.
    co_await wait(2.0);
    showParkingWinPanel();
    recordParkingWin(kProParkingProgressKey, Level_Selection::ProParking);
    requestInterstitial();
  }
  if (tag == "cube") {
    stopScriptedDrive();
    startIfAny(careerScene("cars"));
    hide(other);
  }
  if (tag == "pause") stopScriptedDrive();
  if (tag == "lvl6scene1") startIfAny(careerScene("lvl6_1"));
}

// The body is made kinematic first so that physics doesn't pull against the tweens. Both tweens
// get the same length and so end together; the position is taken in world space, the rotation in
// local space. Nothing in this class makes the body dynamic again.
void player::moveOnto(const GameObject& volume) {
  if (!playercar) return;
  if (platform::RigidBody* body = bodyOf(playercar)) body->setKinematic(true);
  platform::Transform& car = playercar->transform();
  platform::tween::moveTo(car, volume.transform().position(), 1.f);
  platform::tween::rotateToLocal(car, volume.transform().localRotation(), 1.f);
}

void player::celebrateParkingWin() {
  hide(contolbutton);
  setCarDrag(200.f);
  show(firework);
  show(camcar);
  play(victorysound);
  if (mnger) {
    hide(mnger->controllerBtns);
    hide(mnger->kivcam);
  }
}

void player::celebrateProParkingWin() {
  hide(contolbutton);
  setCarDrag(100.f);
  play(victorysound);
  show(firework);
  if (mnger) hide(mnger->controllerBtns);
}

// Shared by both parking wins. Hiding kivcam matters for the pro win, which keeps it through the
// celebration; the other win has hidden it already.
void player::showParkingWinPanel() {
  show(WinPanelpark);
  if (mnger) hide(mnger->kivcam);
  play(winpanel);
}

// The follower and the wheel spinners stop together, otherwise the tyres would go on turning on a
// car no script is moving.
void player::stopScriptedDrive() {
  disable(gameObject().getComponent<platform::WaypointFollower>());
  for (GameObject* wheel : WHEELS) {
    if (wheel) disable(wheel->getComponent<Rotate>());
  }
}

// ---- Collisions ----

Sequence player::collisionEntered(GameObject* other) {
  const std::string tag = other->tag();
  if (tag == "cone") hitCone();
  const FakeCarHit* hit = fakeCarHitFor(tag);
  if (!hit) co_return;
  // The wait comes before decide(), so an outcome settled during that frame takes precedence over
  // this hit.
  if (hit->waitsAFrame) co_await wait(0.0);
  if (!decide(true)) co_return;  // the mission was already lost (the countdown ran out)
  stopFakeCar(this->*(hit->car), hit->aiDriven);
  startIfAny(careerScene(std::string(hit->tag)));
}

// Starting from 8, the eighth cone brings i to 0 and asks for the loss; a ninth makes it -1, which
// is displayed as 0 and asks nothing.
void player::hitCone() {
  i -= 1;
  play(hitSound);
  showChances();
  // Exactly at zero: further hits while the panel comes cost nothing more. A level already
  // won stays won.
  if (i == 0 && decide(false)) startSequence(LevelFailed());
}

// The count may go on below zero; the display stops at the zero that lost the level.
void player::showChances() {
  if (Chance) Chance->text = std::to_string(std::max(i, 0));
}

// The drag brakes the player's own car, not the rammed one. An unwired fakeCar skips only the
// driver step: braking and hiding the countdown still happen.
void player::stopFakeCar(GameObject* fakeCar, bool aiDriven) {
  if (fakeCar && aiDriven) disable(fakeCar->getComponent<platform::AIDriver>());
  if (fakeCar && !aiDriven) disable(fakeCar->getComponent<platform::WaypointFollower>());
  setCarDrag(100.f);
  // The countdown of an earlier scene may still be named by the static.
  Timer* countdown = Timer::time;
  // scene().contains() has to come before timeText is read, because the pointer may name a timer
  // whose scene is gone.
  if (countdown && scene().contains(countdown) && countdown->timeText) hide(&countdown->timeText->gameObject());
}

Sequence player::LevelFailed() {
  // Every driving control goes at once, the pedals and the reverse too: the level is lost.
  hide(contolbutton);
  if (mnger) {
    hide(mnger->controllerBtns);
    hide(mnger->pausebtan);
  }
  co_await wait(1.0);
  show(failpanelpark);
  if (mnger) {
    mnger->freezeUnderPanel();
  } else {
    // Comes after the panel is shown. The scale outlives this behaviour and stays at 0 until
    // something raises it, as MainMenu::Start does.
    platform::Time::setTimeScale(0.f);
  }
}

// ---- Helpers ----

void player::setCarDrag(float drag) {
  if (platform::RigidBody* body = bodyOf(playercar)) body->setDrag(drag);
}

// Answers true once. The manager's answer is preferred because other behaviours can share it;
// without one, the first caller gets true whatever it passes in won, and later callers get false.
bool player::decide(bool won) {
  if (mnger) return mnger->decideOutcome(won);
  if (decidedHere_) return false;
  decidedHere_ = true;
  return true;
}

// careerScene may return an empty sequence to mean there is nothing to play, and that must not
// reach startSequence.
void player::startIfAny(Sequence sequence) {
  if (sequence.valid()) startSequence(std::move(sequence));
}

}  // namespace game
