#pragma once
// A level panel's behaviour. It owns the four level indices (one per mode), which carry
// the player's choice from the menu into the gameplay scene and from level to level.
#include "platform/core/core.h"

namespace game {

class Level_Selection : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<Level_Selection>& type);

  static inline int LevelNO = 0;       // career
  static inline int parkinglevel = 0;  // parking
  static inline int ProParking = 0;    // pro parking
  static inline int Racinglvl = 0;     // racing
};

}  // namespace game
