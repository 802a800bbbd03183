/*
 * Repeats a panel's sound from a coroutine started on each enable, waiting before each play so
 * that the panel appears in silence.
 */
#include "game/menus/levels_sound.h"

#include "platform/audio/audio.h"

namespace game {

namespace {
constexpr int kPlays = 4;
constexpr double kSecondsBetweenPlays = 1.0;
}  // namespace

void LevelsSound::describe(platform::TypeBuilder<LevelsSound>& type) {
  type.field("levelsound", &LevelsSound::levelsound).operation("Sound", &LevelsSound::Sound);
}

void LevelsSound::OnEnable() { startSequence(Sound()); }

platform::Sequence LevelsSound::Sound() {
  for (int i = 0; i < kPlays; ++i) {
    co_await platform::wait(kSecondsBetweenPlays);
    // Checked on each pass, so an unwired sound lets the sequence run out silently.
    if (levelsound) levelsound->play();
  }
}

}  // namespace game
