#pragma once
// Registers every behaviour of the game by the names its scenes and console use.
namespace platform {
class Registry;
}

namespace game {

void registerGameTypes(platform::Registry& registry);

}  // namespace game
