#include "game/menus/main_menu.h"

namespace game {

void MainMenu::describe(platform::TypeBuilder<MainMenu>& type) { type.staticField("ModeNo", &MainMenu::ModeNo); }

}  // namespace game
