#pragma once
// The gameplay scene's manager.
#include "platform/core/core.h"

namespace game {

class GameManager : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<GameManager>& type);

  // The live manager of the current gameplay scene; set when that scene starts.
  static inline GameManager* mnger = nullptr;
  // Where the in-game control-scheme button is in its cycle; lives for the process.
  static inline int clickCounter = 0;
};

}  // namespace game
