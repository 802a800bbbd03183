#pragma once
// Career missions: the ten intros of GameManager (`level1` .. `level10`, mission_intros.cpp)
// and the player's mission sequences (mission_outcomes.cpp): the ten outcomes of a rammed
// fake car (`scene`, `Scene2` .. `Scene10`), level six's mid-mission scene `lvl6_1`, the
// character swap `cars` and the fireworks `Fire`.
//
// What the gameplay scene must give these sequences (what they do not find, they skip
// with a log line):
//
//   GameManager
//   - cars: at least 1; cars[0] is the police car: its RigidBody, the player behaviour,
//     the tag "Player"; player.playercar names the same object.
//   - startingpoint: 10, one per mission; the car takes its position and rotation.
//   - cameras: 10 mission cameras, hidden at the start; each intro shows its own and
//     hides it again before the briefing. cameras[4] carries its own Animator with the
//     clip of flag "cam5 lvl5 2".
//   - camerasAnimator: 18 elements, Animators whose clips answer these flags (elements 4,
//     12 and 16 are not used and may be left empty):
//       0 "cam2"                         1 "cam2lvl2 2"
//       2 "camera3 lv3 2"                3 "cam3 lvl4 2", "cam3 lvl4 3"
//       5 "cam6lvl62", "cam6 lvl6 3"     6 "cam7 lvl7 2", "cam7 lvl7 3"
//       7 "cam8 lvl8 2", "cam8 lvl8 3"   8 "cam9 lvl9 2"
//       9 "cam10 lvl10 2"               10 "death" (mission 3)
//      11 "rifle aim" (mission 6)       13 "start" (mission 6)
//      14 "go" (mission 6)              15 "hostage" (mission 7)
//      17 "shake hand" (mission 8)
//   - man: 16 characters.
//       shown at the start, since the intros only hide them: man[2], man[3], man[6],
//       man[12] to man[15]; hidden at the start, since an intro shows them later:
//       man[7], man[8]; set by their intro's first shot, whatever the scene has: man[4],
//       man[5], man[9], man[10], man[11]. man[0] shown and man[1] hidden for the swap.
//       man[4], man[5] (mission 6) and man[12], man[13] (mission 9) carry a
//       WaypointFollower: those of 4 and 5 disabled at the start (the intro starts them),
//       those of 12 and 13 enabled (they walk from the first shot until the intro stops
//       them). man[5] also carries its own Animator, flag "man rifle2".
//   - instructionPanels: 10, hidden. Each has a button whose onClick closes the panel
//     (PanelToggle.close) and calls GameManager.ok, which unfreezes the game and brings
//     back controllerBtns. A briefing whose panel is missing does not freeze the game.
//   - fakecar1 .. fakecar7, fakecaar8: a WaypointFollower each, disabled at the start
//     (the intros start them: 1-3 in mission 2, then one per mission 4-8). fakecar9 and
//     fakecar10: an AIDriver with its CarController; the intros stop them at once and
//     release them later, so their starting state does not matter.
//   - blackscreen (a full-screen black panel, hidden), kivcam (the follow camera),
//     controllerBtns (the driving controls), traffic (shown; mission 5 hides it 10 s into
//     the chase), Alarm (mission 1) and seatbelt sounds, policesiren (the scene decides
//     when it sounds, no code here starts it; the outcomes pause it).
//   - The pause button may stay on screen throughout: a pause holds a cutscene where it
//     is, and resuming over a briefing returns to the frozen briefing.
//
//   player (on the police car)
//   - The car to ram in each mission, under fakecar (mission 1), fakecarlvl2 ..
//     fakecarlvl10, with the mission's tag on the object whose collider the police car
//     touches: "hit", "lvl2", "lvl3", "lvl4", "levl5", "levl6", "lvl7", "lvl8", "lvl9",
//     "lvl10". Missions 1 to 8 stop it by its WaypointFollower, 9 and 10 by its AIDriver,
//     so it is the same object as the GameManager's fake car of that mission, except in
//     missions 1 and 3, whose intros start no car: their WaypointFollower must be enabled
//     in the scene for them to drive off. fakecarlvl6 waits (disabled) until `lvl6_1`
//     releases it.
//   - scenes: 11 cutscene roots, hidden: 0 .. 9 the arrest of each mission, 10 mission
//     six's mid-mission scene, which a trigger volume tagged "lvl6scene1" on the way
//     starts.
//   - WinPanel (hidden; its buttons NEXT, RETRY, HOME call nextLevel, restart, home),
//     contolbutton (hidden by the outcomes and by `lvl6_1`; nothing shows it again unless
//     the second briefing's button does), playercar.
//   - camlvl6: a camera object with an Animator (flag "lvl6 2"), shown when scenes[10]
//     shows; manlvl6: an Animator (flag "manrun"); personlvl6: an object with a
//     WaypointFollower, disabled at the start; inspanel6_2: a hidden panel whose button
//     closes it and calls ok.
//   - WHEELS: the wheel objects, each with a Rotate, and a WaypointFollower on the police
//     car itself, for `cars` (a trigger tagged "cube" stops both and starts the swap).
//   - fireworks: firework objects, hidden; a trigger tagged "fireWork" shows them in turn,
//     5 s each.
//
//   Timer: the countdown, with its starting time in timeRemaining. It counts through the
//   cutscene too (only a briefing and a pause freeze it), so the time must cover the
//   intro (from the scene's start to the briefing: 23, 12, 15.3, 10.3, 12, 16.5, 17.5,
//   16.92, 16 and 11 s) and then the chase. A mission won stops it; one whose time is out
//   can no longer be won.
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
