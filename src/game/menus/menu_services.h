#pragma once
// What the menus read of the platform's services.
#include <string_view>

namespace game {

// The integer under `key`; 0 when it is absent (a new player's).
int storedInt(std::string_view key);

}  // namespace game
