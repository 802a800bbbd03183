#pragma once
// A race level's screen set-up: when its level is shown, the briefing panel names the
// track and the field, the follow camera takes the race car, and the other modes' controls
// (their pedals, pause and seat-belt buttons) are put away, since the race brings its own.
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace platform {
class FollowCamera;
class TextLabel;
}  // namespace platform

namespace game {

class RaceBriefing : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<RaceBriefing>& type);

  std::string trackName;
  std::string summary;
  platform::TextLabel* title = nullptr;
  platform::TextLabel* details = nullptr;
  std::vector<platform::GameObject*> hideInRace;
  platform::FollowCamera* followCamera = nullptr;
  platform::Transform* raceCar = nullptr;

  void Awake() override;
};

}  // namespace game
