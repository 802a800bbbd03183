/*
 * Each operation sets the panel's active flag and does nothing while no panel is set.
 */
#include "game/menus/panel_toggle.h"

namespace game {

void PanelToggle::describe(platform::TypeBuilder<PanelToggle>& type) {
  type.field("panel", &PanelToggle::panel)
      .operation("open", &PanelToggle::open)
      .operation("close", &PanelToggle::close)
      .operation("toggle", &PanelToggle::toggle);
}

void PanelToggle::open() {
  if (panel) panel->setActive(true);
}

void PanelToggle::close() {
  if (panel) panel->setActive(false);
}

void PanelToggle::toggle() {
  // Starts from the panel's present flag, so it stays right after other code has shown or hidden
  // it.
  if (panel) panel->setActive(!panel->activeSelf());
}

}  // namespace game
