#pragma once
// Objects that come and go with the one this sits on: whatever shows or hides it (a
// cutscene hiding the driving controls, a briefing's GO bringing them back) shows or hides
// them too, though they sit elsewhere in the scene (the HUD's seat-belt and scheme buttons
// beside its pause button, which stays).
#include <vector>

#include "platform/core/core.h"

namespace game {

class ShownTogether : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<ShownTogether>& type);

  std::vector<platform::GameObject*> objects;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void setAll(bool active);
};

}  // namespace game
