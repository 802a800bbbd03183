/*
 * Turns entries into the finish trigger into a race result and plays out the ending. An opponent's
 * entry sets `lose` and slows that car; the player's sets `win`, closes the trigger and starts
 * Racecomplete, which reads both flags after its waits. A loss clears `win` before the win branch
 * is tested, so one run never shows both panels. Either ending finishes by asking for an
 * interstitial.
 */
#include "game/racing/racing_fail_win.h"

#include "game/core/progress.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/scene_actions.h"
#include "game/menus/level_selection.h"
#include "platform/audio/audio.h"
#include "platform/motion/animator.h"
#include "platform/physics/physics.h"
#include "platform/store/store.h"
#include "platform/vehicle/vehicle.h"

namespace game {

using platform::GameObject;
using platform::Sequence;
using platform::wait;

namespace {

void setDrag(GameObject* object, float drag) {
  if (!object) return;
  if (auto* body = object->getComponent<platform::RigidBody>()) body->setDrag(drag);
}

void pause(platform::SoundSource* sound) {
  if (sound) sound->pause();
}

}  // namespace

void RacingFailWin::describe(platform::TypeBuilder<RacingFailWin>& type) {
  type.field("p", &RacingFailWin::p)
      .field("mngr", &RacingFailWin::mngr)
      .field("camcar", &RacingFailWin::camcar)
      .field("CntrlBtnRaceMode", &RacingFailWin::CntrlBtnRaceMode)
      .field("racewin", &RacingFailWin::racewin)
      .field("win", &RacingFailWin::win)
      .field("lose", &RacingFailWin::lose)
      .field("mangr", &RacingFailWin::mangr)
      .operation("Racecomplete", &RacingFailWin::Racecomplete);
}

void RacingFailWin::OnTriggerEnter(GameObject& other) {
  const std::string& tag = other.tag();
  if (tag == "Player") {
    // Set even when an opponent was first, so both flags can be true for a while; RaceStandings
    // waits for `win` and then reads `lose` to fix the place.
    win = true;
    // Whoever comes after the player's car no longer changes the result.
    if (auto* trigger = gameObject().getComponent<platform::BoxCollider>()) trigger->setEnabled(false);
    startSequence(Racecomplete());
    return;
  }
  if (tag == "opponent") {
    lose = true;
    if (auto* driver = other.getComponent<platform::AIDriver>()) driver->setEnabled(false);
    setDrag(&other, 3.f);
  }
}

Sequence RacingFailWin::Racecomplete() {
  hide(CntrlBtnRaceMode);
  show(camcar);
  if (mngr) hide(mngr->kivcam);
  if (p) setDrag(p->playercar, 4.f);
  co_await wait(0.5);

  if (camcar) {
    if (auto* animator = camcar->getComponent<platform::Animator>()) animator->setBool("RaceWin", true);
  }
  co_await wait(5.0);

  if (lose) {
    // Skips the win branch below. It can't be cleared at the crossing, since RaceStandings needs
    // to see it during the 5.5 s before this.
    win = false;
    if (mngr) pause(mngr->BGRaceSound);
    if (p) show(p->failpanelpark);
    platform::AudioListener::setVolume(0.f);
    hide(camcar);
  }
  if (win) {
    if (mngr) pause(mngr->BGRaceSound);
    if (p) {
      show(p->WinPanelpark);
      play(p->winpanel);
    }
    hide(camcar);
    // Progress is recorded here, with the panel, and not at the crossing.
    recordWin(platform::services().settings(), kRacingProgressKey, Level_Selection::Racinglvl, RewardOrder::UnlockFirst);
  }
  requestInterstitial();
}

}  // namespace game
