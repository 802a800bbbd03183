/*
 * Draws a panel of level buttons from a stored win count and starts the level that is tapped.
 * Drawing happens on each enable, so a panel shown again picks up new wins. A tap writes its
 * mode's static index, then runs the shared loading sequence; the statics outlive the menu scene,
 * which is how the choice reaches gameplay.
 */
#include "game/menus/level_selection.h"

#include <algorithm>

#include "game/menus/menu_services.h"
#include "platform/ads/ads.h"
#include "game/menus/scene_loader.h"
#include "platform/audio/audio.h"
#include "platform/ui/widgets.h"

namespace game {

using platform::Sprite;

namespace {

constexpr const char* kGameplayScene = "gameplay";
constexpr const char* kMainMenuScene = "MainMenu";
constexpr const char* kMenuSoundTag = "audio";

// Element i of a list that repeats; nullptr for an empty list (the button keeps its look).
const Sprite* repeating(const std::vector<Sprite>& sprites, int index) {
  if (sprites.empty()) return nullptr;
  // With three sprites, index 4 gives 4 % 3 = 1, the second sprite. The empty check above also
  // prevents a modulo by zero.
  return &sprites[static_cast<std::size_t>(index) % sprites.size()];
}

void showSprite(platform::GameObject& button, const Sprite* sprite) {
  platform::Image* image = button.getComponent<platform::Image>();
  if (image && sprite) image->sprite = *sprite;
}

void setInteractable(platform::GameObject& button, bool interactable) {
  if (platform::Button* b = button.getComponent<platform::Button>()) b->interactable = interactable;
}

}  // namespace

void Level_Selection::describe(platform::TypeBuilder<Level_Selection>& type) {
  type.field("loding", &Level_Selection::loding)
      .staticField("LevelNO", &Level_Selection::LevelNO)
      .staticField("parkinglevel", &Level_Selection::parkinglevel)
      .staticField("ProParking", &Level_Selection::ProParking)
      .staticField("Racinglvl", &Level_Selection::Racinglvl)
      .field("levelsPref", &Level_Selection::levelsPref)
      .field("lockImg", &Level_Selection::lockImg)
      .field("content", &Level_Selection::content)
      .field("activeImg", &Level_Selection::activeImg)
      .field("completed", &Level_Selection::completed)
      .property<SceneLoader*>("sceneLoader", [](const Level_Selection& s) { return s.sceneLoader; })
      .operation("SelectLevel", &Level_Selection::SelectLevel)
      .operation("SelectLevel2", &Level_Selection::SelectLevel2)
      .operation("SelectLevel3", &Level_Selection::SelectLevel3)
      .operation("SelectLevel4", &Level_Selection::SelectLevel4)
      .operation("Level_Selected", &Level_Selection::Level_Selected)
      .operation("BackToMain", &Level_Selection::BackToMain);
}

void Level_Selection::Awake() { sceneLoader = ownLoader(*this); }

void Level_Selection::OnEnable() { drawLevelButtons(); }

void Level_Selection::drawLevelButtons() const {
  // Besides skipping pointless work, this guarantees at least one button, so the upper bound of
  // the clamp below can't fall under its lower bound.
  if (!content || content->childCount() == 0) return;
  const int levelsWon = storedInt(levelsPref);
  const int buttons = content->childCount();
  // Every level won: the last one still looks current rather than completed.
  const int current = std::clamp(levelsWon, 0, buttons - 1);
  // With five buttons and two wins, 0 and 1 are completed, 2 is current, and 3 and 4 are locked.
  // Completed buttons get a sprite only; their interactable flag is left as it was.
  for (int i = 0; i < buttons; ++i) {
    platform::GameObject& button = content->child(i)->gameObject();
    if (i < levelsWon) {
      showSprite(button, repeating(completed, i));
    } else if (i != current) {
      showSprite(button, &lockImg);
      setInteractable(button, false);
    }
  }
  // Must follow the loop. With all five won, current is 4, which the loop has just drawn as
  // completed and this redraws as active.
  platform::GameObject& currentButton = content->child(current)->gameObject();
  showSprite(currentButton, repeating(activeImg, current));
  setInteractable(currentButton, true);
}

// The index is written before the sequence starts, because loading the gameplay scene begins
// inside it. The three variants below keep the same order.
void Level_Selection::SelectLevel(int Level) {
  LevelNO = Level;
  startSequence(Level_Selected());
}

void Level_Selection::SelectLevel2(int parklevel) {
  parkinglevel = parklevel;
  startSequence(Level_Selected());
}

void Level_Selection::SelectLevel3(int Proparking) {
  ProParking = Proparking;
  startSequence(Level_Selected());
}

void Level_Selection::SelectLevel4(int Racing) {
  Racinglvl = Racing;
  startSequence(Level_Selected());
}

// Nothing is awaited, so the body runs through without pausing; co_return is what makes it a
// coroutine that startSequence can take. The loading panel goes up first to cover the load.
platform::Sequence Level_Selection::Level_Selected() {
  if (loding) loding->setActive(true);
  platform::requestInterstitial();
  loaderFor(*this, sceneLoader).LoadSceneAsync(kGameplayScene);
  co_return;
}

void Level_Selection::BackToMain() {
  // Without the menu's sound object the way home still works, only silently.
  if (platform::GameObject* sound = scene().findWithTag(kMenuSoundTag)) {
    if (auto* source = sound->getComponent<platform::SoundSource>()) source->play();
  }
  platform::Engine::instance().scenes().loadScene(kMainMenuScene);
}

}  // namespace game
