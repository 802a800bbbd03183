#pragma once
// Spins its object about its own X axis by a fixed step every frame.
// Frame-based on purpose: it keeps spinning while the game is frozen, and the car's
// rules switch it on and off instead.
#include "platform/core/core.h"

namespace game {

class Rotate : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<Rotate>& type);

  void Update() override;
};

}  // namespace game
