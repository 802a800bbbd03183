// Scene files and the console reach these behaviours by name only: the names, their order
// and the odd spellings are what the game's data is written against.
#include <gtest/gtest.h>

#include "game/game_types.h"
#include "platform/core/registry.h"

namespace {

// Returns the names in the order the registry holds them. An unregistered type gives an empty
// list, so the caller's comparison fails with a readable difference and no null pointer is
// followed.
std::vector<std::string> fieldNames(const char* typeName) {
  std::vector<std::string> names;
  const platform::TypeInfo* type = platform::Registry::instance().find(typeName);
  if (!type) return names;
  for (const platform::FieldInfo& field : type->fields) names.push_back(field.name);
  return names;
}

// Works like fieldNames but over the operations; the two lists are kept apart, so a name may stand
// in one type's fields and in another's operations, as cars does.
std::vector<std::string> operationNames(const char* typeName) {
  std::vector<std::string> names;
  const platform::TypeInfo* type = platform::Registry::instance().find(typeName);
  if (!type) return names;
  for (const platform::OperationInfo& operation : type->operations) names.push_back(operation.name);
  return names;
}

class Names : public ::testing::Test {
 protected:
  // Runs before each test and fills the same registry that the two helpers read. Registering again
  // must therefore leave the lists as they were, or the exact comparisons would fail when several
  // tests share a process.
  void SetUp() override { game::registerGameTypes(platform::Registry::instance()); }
};

// Comparing whole vectors checks spelling, order and count together. A field that is added,
// renamed or moved in the registration needs the same change at the same place here. Names
// differing only in case are separate entries: levelNo and levelno are both expected.
TEST_F(Names, GameManagerFieldsInTheGamesOrderPrivateOnesIncluded) {
  const std::vector<std::string> expected = {
      "fakecar1", "fakecar2", "fakecar3", "fakecar4", "fakecar5", "fakecar6", "fakecar7", "fakecaar8",
      "fakecar9", "fakecar10", "blackscreen", "traffic", "loadpane", "failPanel", "pausebtan", "timebar",
      "chancebar", "siren", "minimap", "proparkingObstacles", "enviroment", "AIcars", "kivcam",
      "controllerBtns", "BELT", "CntrlBtnRaceMode", "camerasAnimator", "cars", "startingpoint", "levels",
      "startPointParking", "ParkingLevels", "startingpointProparking", "ProparkingLevels", "SPRaceLevels",
      "RacingLevels", "car", "levelNo", "Alarm", "policesiren", "BGRaceSound", "countdown", "buzzer",
      "BGparking", "seatbelt", "mnger", "kivcamera", "RacemodeCamera", "InstPanelRaceMode", "contdowm", "man",
      "levelno", "playe", "Fakecar", "instructionPanels", "cameras", "i", "clickCounter", "sceneLoader"};
  EXPECT_EQ(fieldNames("GameManager"), expected);
}

// Case matters here too: home and Home are two operations, as are restart and restartm. Changing
// one of these strings cuts off whatever data calls the operation by that name.
TEST_F(Names, GameManagerOperations) {
  const std::vector<std::string> expected = {"pausebtn", "Resbtn",  "ok",      "ook",      "seatbealt",
                                             "minmap",   "Steering", "Buttens", "Tilt",    "ButtonClick",
                                             "restart",  "nextLevel", "home",   "level",   "restartm",
                                             "Home",     "levelFailed", "level1",  "level2",
                                             "level3",   "level4",   "level5",  "level6",  "level7",
                                             "level8",   "level9",   "level10",  "racelvl1", "racelvl2", "racelvl3",
                                             "racelvl4", "racelvl5", "racelvl6", "racelvl7", "racelvl8",
                                             "racelvl9", "racelvl10"};
  EXPECT_EQ(operationNames("GameManager"), expected);
}

// The type is looked up as player in lower case, unlike GameManager and Timer; another spelling
// would find no type and yield an empty list.
TEST_F(Names, PlayerFieldsAndItsSequences) {
  const std::vector<std::string> expected = {
      "fakecar", "fakecarlvl2", "fakecarlvl3", "fakecarlvl4", "fakecarlvl5", "fakecarlvl6", "fakecarlvl7",
      "fakecarlvl8", "fakecarlvl9", "fakecarlvl10", "FailPanel", "WinPanel", "PauseMenu", "playercar",
      "personlvl6", "camlvl6", "camcar", "firework", "inspanel6_2", "failpanelpark", "WinPanelpark",
      "contolbutton", "WHEELS", "mnger", "cameralvl6", "manlvl6", "hitSound", "victorysound", "winpanel", "i",
      "Chance", "fireworks", "scenes", "missionWon"};
  EXPECT_EQ(fieldNames("player"), expected);
  EXPECT_EQ(operationNames("player"),
            (std::vector<std::string>{"LevelFailed", "scene", "Scene2", "Scene3", "Scene4", "Scene5", "Scene6",
                                      "Scene7", "Scene8", "Scene9", "Scene10", "lvl6_1", "cars", "Fire"}));
}

// The time at the end is a field of its own beside timeRemaining and timeText.
TEST_F(Names, TimerFields) {
  EXPECT_EQ(fieldNames("Timer"), (std::vector<std::string>{"timeRemaining", "timerIsRunning", "timeText", "time"}));
}

}  // namespace
