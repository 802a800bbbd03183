#pragma once
// A level panel's behaviour. It owns the four level indices (one per mode), which carry
// the player's choice from the menu into the gameplay scene and from level to level.
//
// Each time its panel shows, it draws the level buttons from the mode's progress counter
// (the number of levels won): won levels look completed and stay playable, the first one
// not won looks current and is playable, the rest look locked and cannot be tapped.
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace game {

class SceneLoader;

class Level_Selection : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<Level_Selection>& type);

  platform::GameObject* loding = nullptr;
  static inline int LevelNO = 0;       // career
  static inline int parkinglevel = 0;  // parking
  static inline int ProParking = 0;    // pro parking
  static inline int Racinglvl = 0;     // racing
  // The settings key of this panel's progress counter.
  std::string levelsPref;
  platform::Sprite lockImg;
  // Its children, in order, are the level buttons: child i is level index i.
  platform::Transform* content = nullptr;
  // Sprite for level i: element i modulo the length, so short lists repeat.
  std::vector<platform::Sprite> activeImg;
  std::vector<platform::Sprite> completed;

  void Awake() override;
  void OnEnable() override;

  // Level buttons: write the mode's level index, then start the level.
  void SelectLevel(int Level);
  void SelectLevel2(int parklevel);
  void SelectLevel3(int Proparking);
  void SelectLevel4(int Racing);
  // Everything happens within the tap; the loading panel goes with the menu scene.
  platform::Sequence Level_Selected();
  void BackToMain();

  SceneLoader* loader() const { return sceneLoader; }

 private:
  void drawLevelButtons() const;

  SceneLoader* sceneLoader = nullptr;
};

}  // namespace game
