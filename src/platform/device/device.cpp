#include "platform/device/device.h"

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace platform {

void DeviceService::vibrate() {
  ++counts_.vibrate;
  doVibrate();
}

void DeviceService::setSleepTimeout(int timeout) {
  sleepTimeout_ = timeout;
  if (timeout == -1) ++counts_.keepAwake;
  doKeepAwake(timeout == -1);
}

void DeviceService::openUrl(std::string_view address) {
  ++counts_.openUrl;
  openedUrls_.emplace_back(address);
  doOpenUrl(openedUrls_.back());
}

void DeviceService::quit() {
  ++counts_.quit;
  doQuit();
}

void DeviceService::log(std::string_view line) { debugLog(line); }

void DeviceService::doQuit() { Engine::instance().requestQuit(); }

}  // namespace platform
