/*
 * Asks the platform's settings store afresh on each call and keeps no copy.
 */
#include "game/menus/menu_services.h"

#include "platform/core/engine.h"
#include "platform/store/store.h"

namespace game {

int storedInt(std::string_view key) { return platform::services().settings().getInt(key); }

}  // namespace game
