/*
 * Carries out device requests through SDL. The platform's name is read once at construction, while
 * haptics wait until the first vibration, so a run that never vibrates doesn't start them.
 * Failures end in the log, and a page that can't be opened also posts a notice.
 */
#include "platform/device/sdl_device.h"

#include <SDL.h>

#include <cstring>

#include "platform/log/log.h"
#include "platform/log/notice.h"

namespace platform {

SdlDevice::SdlDevice() {
  const char* platformName = SDL_GetPlatform();
  android_ = platformName != nullptr && std::strcmp(platformName, "Android") == 0;
}

SdlDevice::~SdlDevice() {
  // The device has to be closed before its subsystem shuts down.
  if (haptic_ != nullptr) SDL_HapticClose(haptic_);
  if (rumbleLookedFor_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool SdlDevice::openRumble() {
  // The first search settles the answer: a rumble device plugged in later is not found.
  if (rumbleLookedFor_) return haptic_ != nullptr;
  rumbleLookedFor_ = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    debugLog(std::string("device: no haptics (") + SDL_GetError() + "); vibrations are only counted");
    return false;
  }
  for (int i = 0; i < SDL_NumHaptics() && haptic_ == nullptr; ++i) {
    SDL_Haptic* candidate = SDL_HapticOpen(i);
    if (candidate == nullptr) continue;
    // SDL plays a rumble only after SDL_HapticRumbleInit() has succeeded, so a device failing
    // either step is passed over.
    if (SDL_HapticRumbleSupported(candidate) == SDL_TRUE && SDL_HapticRumbleInit(candidate) == 0) {
      haptic_ = candidate;
    } else {
      // Only haptic_ is closed by the destructor, so a rejected candidate must be closed here.
      SDL_HapticClose(candidate);
    }
  }
  if (haptic_ == nullptr) debugLog("device: nothing here can rumble; vibrations are only counted");
  return haptic_ != nullptr;
}

void SdlDevice::doVibrate() {
  if (!openRumble()) return;
  if (SDL_HapticRumblePlay(haptic_, kVibrateStrength, kVibrateMilliseconds) != 0) {
    debugLog(std::string("device: rumble failed: ") + SDL_GetError());
  }
}

void SdlDevice::doKeepAwake(bool keepAwake) {
  if (keepAwake) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void SdlDevice::doOpenUrl(const std::string& address) {
  // The player tapped a link and waits for a browser: say so on screen when none comes.
  if (address.empty()) {
    debugLog("device: asked to open an empty web address; nothing opened");
    notice::post("This page could not be opened");
    return;
  }
  // Zero means only that the system took the request, not that the page loaded.
  if (SDL_OpenURL(address.c_str()) != 0) {
    warnLog("device: could not open " + address + ": " + SDL_GetError());
    notice::post("This page could not be opened (no web browser found)");
  }
}

}  // namespace platform
