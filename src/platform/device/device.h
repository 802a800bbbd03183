#pragma once
// Device services: vibration, the platform's name, screen wake, web pages, quitting and
// the debug log. Requests are counted; a backend does the real work where it can.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DeviceCounts {
  int vibrate = 0;
  int openUrl = 0;
  int keepAwake = 0;
  int quit = 0;
};

class DeviceService {
 public:
  virtual ~DeviceService() = default;

  void vibrate();
  virtual bool isAndroid() const { return android_; }
  // Screen sleep time-out; the platform's "never" is -1.
  void setSleepTimeout(int timeout);
  // Only http and https addresses are opened (and counted); anything else is logged and dropped.
  void openUrl(std::string_view address);
  // Ends the program at the end of the current frame.
  void quit();
  void log(std::string_view line);

  const DeviceCounts& counts() const { return counts_; }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  int sleepTimeout() const { return sleepTimeout_; }
  // What the device reports itself as (--platform; tests pretend to be a phone).
  void setAndroid(bool android) { android_ = android; }

 protected:
  // What the backend really does; the headless device does nothing more than count.
  virtual void doVibrate() {}
  virtual void doKeepAwake(bool /*keepAwake*/) {}
  virtual void doOpenUrl(const std::string& /*address*/) {}
  virtual void doQuit();

  bool android_ = false;

 private:
  DeviceCounts counts_;
  std::vector<std::string> openedUrls_;
  int sleepTimeout_ = 0;
};

// The headless device: counts, and quits the engine's loop.
class HeadlessDevice : public DeviceService {};

}  // namespace platform
