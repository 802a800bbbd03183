/*
 * Pairs each behaviour class with the string that scenes and the console know it by, so that a
 * name read from data can lead to a C++ type. All the entries are made in one call on the caller's
 * registry, and nothing is kept here.
 */
#include "game/game_types.h"

#include "game/gameplay/game_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/timer.h"
#include "game/menus/level_selection.h"
#include "game/menus/levels_sound.h"
#include "game/menus/main_menu.h"
#include "game/menus/panel_toggle.h"
#include "game/menus/scene_loader.h"
#include "game/menus/shown_together.h"
#include "game/menus/sound_manager.h"
#include "game/props/anti_roll_bar.h"
#include "game/props/barrior_open.h"
#include "game/props/camerarotator.h"
#include "game/props/obstacle_blinking.h"
#include "game/props/rotate.h"
#include "game/props/sound_play_time.h"
#include "game/racing/camera_dolly.h"
#include "game/racing/race_briefing.h"
#include "game/racing/race_standings.h"
#include "game/racing/racing_fail_win.h"

namespace game {

// The strings are data, not code: renaming a class leaves its string alone, while changing a
// string breaks the scenes that still use the old one. That is why odd spellings such as
// "BarriorOpen" and the lower-case "player" have to stay as they are. A new behaviour needs its
// include above and its own line here.
void registerGameTypes(platform::Registry& registry) {
  registry.add<MainMenu>("MainMenu");
  registry.add<Level_Selection>("Level_Selection");
  registry.add<LevelsSound>("LevelsSound");
  registry.add<SoundManager>("SoundManager");
  registry.add<PanelToggle>("PanelToggle");
  registry.add<ShownTogether>("ShownTogether");
  registry.add<SplashCode>("SplashCode");
  registry.add<SceneLoader>("SceneLoader");
  registry.add<GameManager>("GameManager");
  registry.add<Timer>("Timer");
  registry.add<player>("player");
  registry.add<ObstacleBlinking>("ObstacleBlinking");
  registry.add<BarriorOpen>("BarriorOpen");
  registry.add<camerarotator>("camerarotator");
  registry.add<Rotate>("Rotate");
  registry.add<SoundPlayTime>("SoundPlayTime");
  registry.add<AntiRollBar>("AntiRollBar");
  registry.add<RacingFailWin>("RacingFailWin");
  registry.add<RaceStandings>("RaceStandings");
  registry.add<CameraDolly>("CameraDolly");
  registry.add<RaceBriefing>("RaceBriefing");
}

}  // namespace game
