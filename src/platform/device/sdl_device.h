#pragma once
// The device services on SDL, for the window build: rumble through SDL's haptics when a
// device has it, the platform's name from SDL, the screen kept awake, web pages through
// SDL_OpenURL (the system's browser, never a shell), and quitting through the engine as the
// base does. Every request is still counted (device.h).
#include <string>

#include "platform/device/device.h"

struct _SDL_Haptic;

namespace platform {

class SdlDevice : public DeviceService {
 public:
  // A vibration's length and strength, as a phone's short buzz.
  static constexpr unsigned kVibrateMilliseconds = 250;
  static constexpr float kVibrateStrength = 0.7f;

  SdlDevice();
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

 protected:
  void doVibrate() override;
  void doKeepAwake(bool keepAwake) override;
  void doOpenUrl(const std::string& address) override;

 private:
  // Opens the first haptic device that can rumble, once; false when there is none.
  bool openRumble();

  _SDL_Haptic* haptic_ = nullptr;
  bool rumbleLookedFor_ = false;
};

}  // namespace platform
