#pragma once
// Opens and closes a panel from buttons (the main menu's settings panel): no loading
// cover and no advert, unlike the menu's panel changes.
#include "platform/core/core.h"

namespace game {

class PanelToggle : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<PanelToggle>& type);

  platform::GameObject* panel = nullptr;

  void open();
  void close();
  void toggle();
};

}  // namespace game
