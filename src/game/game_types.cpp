#include "game/game_types.h"

#include "game/gameplay/game_manager.h"
#include "game/gameplay/timer.h"
#include "game/menus/level_selection.h"
#include "game/menus/levels_sound.h"
#include "game/menus/main_menu.h"
#include "game/menus/panel_toggle.h"
#include "game/menus/scene_loader.h"
#include "game/menus/sound_manager.h"

namespace game {

void registerGameTypes(platform::Registry& registry) {
  registry.add<MainMenu>("MainMenu");
  registry.add<Level_Selection>("Level_Selection");
  registry.add<LevelsSound>("LevelsSound");
  registry.add<SoundManager>("SoundManager");
  registry.add<PanelToggle>("PanelToggle");
  registry.add<SplashCode>("SplashCode");
  registry.add<SceneLoader>("SceneLoader");
  registry.add<GameManager>("GameManager");
  registry.add<Timer>("Timer");
}

}  // namespace game
