#include "game/gameplay/game_manager.h"

namespace game {

void GameManager::describe(platform::TypeBuilder<GameManager>& type) {
  type.staticField("mnger", &GameManager::mnger).staticField("clickCounter", &GameManager::clickCounter);
}

}  // namespace game
