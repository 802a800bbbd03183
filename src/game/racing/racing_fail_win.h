#pragma once
// The finish line's judge: the order in which cars enter its box trigger decides the race.
// An opponent first marks the race lost and lets that car coast out; the player's car
// crossing ends the race for good and runs `Racecomplete`: the finish camera for 5.5 s,
// then the fail panel (all sound muted) or the win panel with its reward.
#include "platform/core/core.h"

namespace platform {
class Animator;
}

namespace game {

class GameManager;
class player;

class RacingFailWin : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<RacingFailWin>& type);

  void OnTriggerEnter(platform::GameObject& other) override;
  platform::Sequence Racecomplete();

  player* p = nullptr;
  GameManager* mngr = nullptr;
  platform::GameObject* camcar = nullptr;
  platform::GameObject* CntrlBtnRaceMode = nullptr;
  platform::Animator* racewin = nullptr;  // wired, not read: the flag is set on camcar's own animator
  bool win = false;                       // the player's car has crossed
  bool lose = false;                      // an opponent crossed before it
  GameManager* mangr = nullptr;           // wired, not read
};

}  // namespace game
