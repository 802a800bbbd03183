#pragma once
// A slow camera move for the race intro shots: each time its object is shown, it glides
// from where the scene put it by `travel` (local metres) while turning by `turn` (local
// Euler degrees) over `seconds` of scaled time, easing in and out. Frozen time holds it.
#include "platform/core/core.h"

namespace game {

class CameraDolly : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<CameraDolly>& type);

  platform::Vec3 travel{0.f};
  platform::Vec3 turn{0.f};
  float seconds = 4.f;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  platform::Vec3 fromPosition_{0.f};
  platform::Quat fromRotation_{1.f, 0.f, 0.f, 0.f};
  float elapsed_ = 0.f;
};

}  // namespace game
