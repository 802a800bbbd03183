#include "game/menus/shown_together.h"

namespace game {

void ShownTogether::describe(platform::TypeBuilder<ShownTogether>& type) {
  type.field("objects", &ShownTogether::objects);
}

void ShownTogether::OnEnable() { setAll(true); }

void ShownTogether::OnDisable() { setAll(false); }

void ShownTogether::setAll(bool active) {
  for (platform::GameObject* object : objects) {
    // Never this object itself: that would undo the change that called us.
    if (object && object != &gameObject()) object->setActive(active);
  }
}

}  // namespace game
