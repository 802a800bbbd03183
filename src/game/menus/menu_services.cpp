#include "game/menus/menu_services.h"

#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"

namespace game {

platform::AdService* presentAds() {
  platform::AdService* ads = platform::services().ads;
  return ads && ads->isPresent() ? ads : nullptr;
}

void requestInterstitialIfPresent() {
  if (platform::AdService* ads = presentAds()) ads->requestInterstitial();
}

int storedInt(std::string_view key) {
  const platform::SettingsStore* store = platform::services().settings;
  return store ? store->getInt(key) : 0;
}

}  // namespace game
