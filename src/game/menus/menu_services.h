#pragma once
// What the menus ask of the platform's services, with the absent cases decided once: an
// advertising service that is not present is asked for nothing, and a missing store reads
// as a new player's.
#include <string_view>

namespace platform {
class AdService;
class DeviceService;
class SettingsStore;
}  // namespace platform

namespace game {

// The advertising service when it is present; nullptr when there is none or it is "none".
platform::AdService* presentAds();

// One interstitial, when an advertising service is present.
void requestInterstitialIfPresent();

// The integer under `key`; 0 when it is absent or there is no store.
int storedInt(std::string_view key);

}  // namespace game
