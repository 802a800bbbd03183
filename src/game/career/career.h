#pragma once
// Career missions: the ten intros of GameManager (`level1` .. `level10`, mission_intros.cpp)
// and the player's mission sequences (mission_outcomes.cpp): the ten outcomes of a rammed
// fake car (`scene`, `Scene2` .. `Scene10`), level six's mid-mission scene `lvl6_1`, the
// character swap `cars` and the fireworks `Fire`.
//
// What the gameplay scene must give these sequences (what they do not find, they skip):
//
//   GameManager
//   - cars: at least 1; element 0 is the police car, with its RigidBody.
//   - startingpoint: 10, one per mission; the car takes its position and rotation.
//   - cameras: 10 mission cameras, all hidden at the start; each intro shows its own and
//     hides it again before the briefing. cameras[4] carries its own Animator (flag
//     "cam5 lvl5 2").
//   - camerasAnimator: 18 elements, Animators with these flags (elements 4, 12 and 16 are
//     not used and may be left empty):
//       0 "cam2"            1 "cam2lvl2 2"      2 "camera3 lv3 2"
//       3 "cam3 lvl4 2", "cam3 lvl4 3"          5 "cam6lvl62", "cam6 lvl6 3"
//       6 "cam7 lvl7 2", "cam7 lvl7 3"          7 "cam8 lvl8 2", "cam8 lvl8 3"
//       8 "cam9 lvl9 2"     9 "cam10 lvl10 2"
//      10 "death" (level 3)  11 "rifle aim" (level 6)  13 "start" (level 6)
//      14 "go" (level 6)     15 "hostage" (level 7)    17 "shake hand" (level 8)
//   - man: 16 characters. man[0] and man[1] are swapped by `cars` (man[1] hidden at the
//     start). man[4], man[5], man[12] and man[13] carry a WaypointFollower, disabled at
//     the start; man[5] also carries its own Animator (flag "man rifle2"). Level 6 shows
//     man[4] and man[5] itself, level 8 shows man[8] and man[10]; man[2], man[3], man[6],
//     man[7] (shown by level 7 at its third shot), man[9], man[11] and man[12] to man[15]
//     start shown where their mission wants them in the first shot (man[7] hidden).
//   - instructionPanels: 10, hidden; each with a button that hides the panel and calls
//     GameManager `ok` (which unfreezes the game and brings the driving controls back).
//   - fakecar1 .. fakecar7 and fakecaar8 carry a WaypointFollower, disabled at the start
//     (the intros start them); fakecar9 and fakecar10 carry an AIDriver (and its
//     CarController); the intros stop those at once and release them later.
//   - blackscreen (a full-screen black panel, hidden), kivcam (the follow camera),
//     controllerBtns (the driving controls), traffic (shown; level 5 hides it 10 s into
//     the chase), Alarm (level 1) and seatbelt sounds, policesiren (its own loop settings
//     decide whether it sounds; the outcomes pause it).
//
//   player (on the police car)
//   - the fake car to ram in each mission, under fakecar (level 1), fakecarlvl2 ..
//     fakecarlvl10, the object that carries the level's tag: "hit", "lvl2", "lvl3",
//     "lvl4", "levl5", "levl6", "lvl7", "lvl8", "lvl9", "lvl10". Those of levels 1 and 3
//     (fakecar, fakecarlvl3) are started by no intro: their WaypointFollower must be
//     enabled in the scene if they are to move. fakecarlvl6 starts disabled: `lvl6_1`
//     releases it.
//   - scenes: 11 cutscene roots, hidden: 0 .. 9 the arrest of each mission, 10 level
//     six's mid-mission scene (a trigger volume tagged "lvl6scene1" on the way starts it).
//   - WinPanel (hidden), contolbutton, playercar (the car's object with its RigidBody).
//   - camlvl6: a camera object with an Animator (flag "lvl6 2"), shown by the scene or by
//     scenes[10]; manlvl6: an Animator (flag "manrun"); personlvl6: an object with a
//     WaypointFollower, disabled at the start; inspanel6_2: a hidden panel whose button
//     hides it and calls `ok`.
//   - WHEELS: the wheel objects, each with a Rotate; a WaypointFollower on the police car
//     itself for `cars` (a trigger tagged "cube" stops both and starts the swap).
//   - fireworks: firework objects, hidden; a trigger tagged "fireWork" shows them in turn.
//
//   Timer: the countdown's object under the career HUD, with its starting time in
//   timeRemaining. It counts through the cutscene too (only the briefing and a pause
//   freeze it), so the time must cover the intro (see GameManager's intro times:
//   23, 12, 15.3, 10.3, 12, 16.5, 17.5, 16.92, 16 and 11 s) and the chase after it.
//   A mission won stops it; a mission whose time has run out can no longer be won.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"

namespace platform {
class Animator;
}

namespace game {

class GameManager;
class player;

// Registers the career sequences by their names; called from the classes' own describe.
void describeCareerIntros(platform::TypeBuilder<GameManager>& type);
void describeCareerOutcomes(platform::TypeBuilder<player>& type);

namespace career {

// Sets a flag to true (the cutscenes never clear one).
void setFlag(platform::Animator* animator, const std::string& flag);
// Sets a flag on the animator of the object itself.
void setOwnFlag(platform::GameObject* object, const std::string& flag);
// Switches the waypoint follower, or the AI driver, on the object.
void setFollowing(platform::GameObject* object, bool enabled);
void setAIDriving(platform::GameObject* object, bool enabled);

void logMissingElement(std::string_view listName, int index, std::size_t size);

// list[index], or nullptr with a log line naming the list when there is no such element.
template <class T>
T* elementOf(const std::vector<T*>& list, int index, std::string_view listName) {
  if (index >= 0 && index < static_cast<int>(list.size())) return list[static_cast<std::size_t>(index)];
  logMissingElement(listName, index, list.size());
  return nullptr;
}

}  // namespace career
}  // namespace game
