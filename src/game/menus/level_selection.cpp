#include "game/menus/level_selection.h"

namespace game {

void Level_Selection::describe(platform::TypeBuilder<Level_Selection>& type) {
  type.staticField("LevelNO", &Level_Selection::LevelNO)
      .staticField("parkinglevel", &Level_Selection::parkinglevel)
      .staticField("ProParking", &Level_Selection::ProParking)
      .staticField("Racinglvl", &Level_Selection::Racinglvl);
}

}  // namespace game
