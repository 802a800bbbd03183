#pragma once
// The small acts the gameplay behaviours repeat: showing and hiding wired objects, playing
// wired sounds, asking for an advert, restoring the player's volume. An unwired reference
// (a field the scene leaves empty) is simply skipped.
#include <string_view>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/core/core.h"

namespace platform {
class SoundSource;
}

namespace game {

void show(platform::GameObject* object);
void hide(platform::GameObject* object);
void play(platform::SoundSource* sound);

// The one way to ask for an interstitial (an absent service is asked nothing).
using platform::requestInterstitial;
// The global volume back to what the player chose in the menu (1 when never set).
void restoreStoredVolume();

// list[index], or nullptr with a log line naming the list ("GameManager.levels") when
// there is no such element.
platform::Transform* elementAt(const std::vector<platform::Transform*>& list, int index, std::string_view listName);

}  // namespace game
