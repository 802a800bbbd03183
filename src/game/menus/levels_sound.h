#pragma once
// A level panel's welcome: each time its object shows, a sound plays four times, once a
// second.
#include "platform/core/core.h"

namespace platform {
class SoundSource;
}

namespace game {

class LevelsSound : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<LevelsSound>& type);

  platform::SoundSource* levelsound = nullptr;

  void OnEnable() override;
  // Plays at 1, 2, 3 and 4 s after it starts.
  platform::Sequence Sound();
};

}  // namespace game
