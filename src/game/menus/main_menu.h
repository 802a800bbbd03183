#pragma once
// The main menu's behaviour. It owns the selected game mode, which every scene reads.
#include "platform/core/core.h"

namespace game {

class MainMenu : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<MainMenu>& type);

  // 0 career, 1 parking, 2 pro parking, 3 racing; lives for the whole process.
  static inline int ModeNo = 0;
};

}  // namespace game
