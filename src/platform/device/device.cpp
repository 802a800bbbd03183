/*
 * Records each device request, then passes it to a protected virtual hook where a backend does the
 * real work. The counts therefore tell what was asked for, not what the hardware managed. Without
 * a registered backend, requests go to a shared headless device.
 */
#include "platform/device/device.h"

#include "platform/core/engine.h"
#include "platform/device/web_address.h"
#include "platform/log/log.h"
#include "platform/log/notice.h"

namespace platform {

DeviceService& Services::device() const {
  static HeadlessDevice& headless = *new HeadlessDevice;  // never destroyed, like the engine
  return device_ ? *device_ : headless;
}

void DeviceService::vibrate() {
  ++counts_.vibrate;
  doVibrate();
}

void DeviceService::setSleepTimeout(int timeout) {
  sleepTimeout_ = timeout;
  // Counts each call with -1, even when the screen is already kept awake.
  if (timeout == -1) ++counts_.keepAwake;
  doKeepAwake(timeout == -1);
}

void DeviceService::openUrl(std::string_view address) {
  // A refused address is neither counted nor listed in openedUrls_, and the backend never sees it.
  if (!isWebAddress(address)) {
    constexpr std::size_t kShownLength = 200;
    std::string shown(address.substr(0, kShownLength));
    for (char& c : shown) {
      if (static_cast<unsigned char>(c) < 0x20) c = '?';  // the log takes one line
    }
    warnLog("device: not opening \"" + shown + "\": only http and https web addresses are opened");
    notice::post("This page could not be opened");  // the player tapped a link: say why nothing comes
    return;
  }
  ++counts_.openUrl;
  openedUrls_.emplace_back(address);
  doOpenUrl(openedUrls_.back());
}

void DeviceService::quit() {
  ++counts_.quit;
  doQuit();
}

void DeviceService::log(std::string_view line) { debugLog(line); }

// This only asks the engine to stop, so the call returns to its caller.
void DeviceService::doQuit() { Engine::instance().requestQuit(); }

}  // namespace platform
