/*
 * Runs the timed opening of a race level as one coroutine on GameManager. The racelvl operations
 * each pass their own row of kRaceStartLevels to raceStartSequence, and raceStart picks among them
 * by a level number counted from 1. The sequence puts the car on its start point, stops time, then
 * steps camera shots, countdown displays and sounds between waits, and at the end switches on the
 * opponents' drivers. The waits count scaled time, so after the freeze it moves on only once the
 * time scale is raised again.
 */
#include "game/racing/race_start.h"

#include <string>

#include "game/gameplay/game_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/scene_actions.h"
#include "game/menus/level_selection.h"
#include "platform/clock/clock.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace game {

using platform::GameObject;
using platform::Transform;
using platform::Sequence;
using platform::wait;

namespace {

// list[index], or nullptr (with a log line naming the list) when there is no such element;
// a negative index is "none" and says nothing.
GameObject* objectAt(const std::vector<GameObject*>& list, int index, const char* listName) {
  if (index < 0) return nullptr;
  if (index < static_cast<int>(list.size())) return list[static_cast<std::size_t>(index)];
  platform::debugLog(std::string(listName) + " has no element " + std::to_string(index) + " (it has " +
                     std::to_string(list.size()) + ")");
  return nullptr;
}

}  // namespace

void GameManager::describeRaceStarts(platform::TypeBuilder<GameManager>& type) {
  type.operation("racelvl1", &GameManager::racelvl1)
      .operation("racelvl2", &GameManager::racelvl2)
      .operation("racelvl3", &GameManager::racelvl3)
      .operation("racelvl4", &GameManager::racelvl4)
      .operation("racelvl5", &GameManager::racelvl5)
      .operation("racelvl6", &GameManager::racelvl6)
      .operation("racelvl7", &GameManager::racelvl7)
      .operation("racelvl8", &GameManager::racelvl8)
      .operation("racelvl9", &GameManager::racelvl9)
      .operation("racelvl10", &GameManager::racelvl10);
}

// Level 1 maps to slot 0 and level 10 to slot 9. A number outside that range returns a
// default-made Sequence instead of indexing past the table.
Sequence GameManager::raceStart(int levelNumber) {
  using Start = Sequence (GameManager::*)();
  // Slot order is level order: a start placed out of turn here would run another level's cameras
  // and waits.
  static constexpr std::array<Start, kRaceLevels> kStarts = {
      &GameManager::racelvl1, &GameManager::racelvl2, &GameManager::racelvl3, &GameManager::racelvl4,
      &GameManager::racelvl5, &GameManager::racelvl6, &GameManager::racelvl7, &GameManager::racelvl8,
      &GameManager::racelvl9, &GameManager::racelvl10};
  if (levelNumber < 1 || levelNumber > kRaceLevels) return Sequence();
  return (this->*kStarts[static_cast<std::size_t>(levelNumber - 1)])();
}

Sequence GameManager::racelvl1() { return raceStartSequence(kRaceStartLevels[0]); }
Sequence GameManager::racelvl2() { return raceStartSequence(kRaceStartLevels[1]); }
Sequence GameManager::racelvl3() { return raceStartSequence(kRaceStartLevels[2]); }
Sequence GameManager::racelvl4() { return raceStartSequence(kRaceStartLevels[3]); }
Sequence GameManager::racelvl5() { return raceStartSequence(kRaceStartLevels[4]); }
Sequence GameManager::racelvl6() { return raceStartSequence(kRaceStartLevels[5]); }
Sequence GameManager::racelvl7() { return raceStartSequence(kRaceStartLevels[6]); }
Sequence GameManager::racelvl8() { return raceStartSequence(kRaceStartLevels[7]); }
Sequence GameManager::racelvl9() { return raceStartSequence(kRaceStartLevels[8]); }
Sequence GameManager::racelvl10() { return raceStartSequence(kRaceStartLevels[9]); }

// `level` is an element of the constant table, so it outlives the sequence.
Sequence GameManager::raceStartSequence(const RaceStartLevel& level) {
  GameObject* first = objectAt(RacemodeCamera, level.cameras[0], "GameManager.RacemodeCamera");
  GameObject* second = objectAt(RacemodeCamera, level.cameras[1], "GameManager.RacemodeCamera");
  // Null without a log line in two-shot levels, such as level 1 with {0, 1, -1}; the shot to hide
  // at the start signal is then the second.
  GameObject* third = objectAt(RacemodeCamera, level.cameras[2], "GameManager.RacemodeCamera");
  GameObject* lastShot = level.cameras[2] >= 0 ? third : second;

  // Step 0: the briefing, over the first shot, with the world frozen until it is dismissed.
  placeRaceCar();
  show(objectAt(InstPanelRaceMode, 0, "GameManager.InstPanelRaceMode"));
  // From here the sequence's own waits stand still too: level 1's first 0.5 s begins to count only
  // when time runs again.
  platform::Time::setTimeScale(0.f);
  hide(controllerBtns);
  // Where the flag is false kivcam is left as it was; step 4 shows it on every level regardless.
  if (level.hidesFollowCamera) hide(kivcam);
  show(first);
  co_await wait(level.waits[0]);

  // Step 1: "3".
  show(objectAt(contdowm, 3, "GameManager.contdowm"));
  play(countdown);
  co_await wait(level.waits[1]);

  // Step 2: the second shot, "2".
  hide(first);
  show(second);
  hide(objectAt(contdowm, 3, "GameManager.contdowm"));
  show(objectAt(contdowm, 2, "GameManager.contdowm"));
  play(countdown);
  co_await wait(level.waits[2]);

  // Step 3: the third shot where the level has one, "1".
  if (level.cameras[2] >= 0) {
    hide(second);
    show(third);
  }
  hide(objectAt(contdowm, 2, "GameManager.contdowm"));
  show(objectAt(contdowm, 1, "GameManager.contdowm"));
  play(countdown);
  co_await wait(level.waits[3]);

  // Step 4: the start signal.
  hide(lastShot);
  show(kivcam);
  show(CntrlBtnRaceMode);
  hide(objectAt(contdowm, 1, "GameManager.contdowm"));
  show(objectAt(contdowm, kStartSignal, "GameManager.contdowm"));
  play(buzzer);
  // Any missing link, from the flag to the rigid body, leaves the drag as it is and the start goes
  // on.
  if (level.dragZeroAtStart && playe && playe->playercar) {
    if (auto* body = playe->playercar->getComponent<platform::RigidBody>()) body->setDrag(0.f);
  }
  // Tested here and again after the wait, and each row holds 4 or 5, so the opponents are released
  // once per start. Level 2 (4) lets them go with the signal; level 1 (5) holds them 0.5 s longer.
  if (level.releaseStep == 4) releaseOpponents();
  co_await wait(level.waits[4]);

  // Step 5: the signal goes out.
  if (level.releaseStep == 5) releaseOpponents();
  hide(objectAt(contdowm, kStartSignal, "GameManager.contdowm"));
}

// Makes cars[1] the current car and moves it to the start point of Racinglvl, which counts from 0
// where the racelvl names count from 1. With no race car nothing changes; with no start point the
// car is still selected and shown, but stays where it was.
void GameManager::placeRaceCar() {
  Transform* raceCar = elementAt(cars, 1, "GameManager.cars");
  Transform* startPoint = elementAt(SPRaceLevels, Level_Selection::Racinglvl, "GameManager.SPRaceLevels");
  if (!raceCar) return;
  car = raceCar;
  show(&car->gameObject());
  if (!startPoint) return;
  car->setPosition(startPoint->position());
  car->setRotation(startPoint->rotation());
  // Must follow both setters, because the body takes its new pose from the transform.
  if (auto* body = car->gameObject().getComponent<platform::RigidBody>()) body->resetToTransform();
}

// RaceStandings starts its race clock on the first Update that finds an enabled AIDriver among its
// opponents, so for cars in both lists this call also sets time zero for the finish times. Empty
// slots and cars without a driver are passed over.
void GameManager::releaseOpponents() {
  for (GameObject* opponent : Fakecar) {
    if (!opponent) continue;
    if (auto* driver = opponent->getComponent<platform::AIDriver>()) driver->setEnabled(true);
  }
}

}  // namespace game
