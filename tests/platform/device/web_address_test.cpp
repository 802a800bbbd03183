// The device opens web pages and nothing else: an address from a settings file or an advert
// that names a local file, a script or another program's scheme is refused and logged, and the
// system's opener never sees it.
#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/log/log.h"

namespace {

// Records what reached the backend, where the system's opener would run.
class RecordingDevice : public platform::DeviceService {
 public:
  std::vector<std::string> handedOn;

 protected:
  void doOpenUrl(const std::string& address) override { handedOn.push_back(address); }
};

struct AddressCase {
  const char* address;
  bool opened;
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << '"' << c.address << '"'; }

class WebAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddresses, OnlyHttpAndHttpsAddressesReachTheSystem) {
  platform::setLogEcho(false);
  platform::takeLogLines();
  RecordingDevice device;
  device.openUrl(GetParam().address);
  const std::vector<std::string> lines = platform::takeLogLines();
  if (GetParam().opened) {
    EXPECT_EQ(device.handedOn, std::vector<std::string>{GetParam().address});
    EXPECT_EQ(device.counts().openUrl, 1);
    EXPECT_TRUE(lines.empty());
  } else {
    EXPECT_TRUE(device.handedOn.empty()) << device.handedOn[0];
    EXPECT_EQ(device.counts().openUrl, 0);
    EXPECT_TRUE(device.openedUrls().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("http"), std::string::npos) << lines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddresses,
    ::testing::Values(AddressCase{"https://play.google.com/store/apps/details?id=com.example.game", true},
                      AddressCase{"http://example.com", true}, AddressCase{"HTTPS://Example.com/Path", true},
                      AddressCase{"https://example.com:8443/a#b", true},
                      AddressCase{"file:///etc/passwd", false}, AddressCase{"javascript:alert(1)", false},
                      AddressCase{"intent://scan/#Intent;scheme=zxing;end", false},
                      AddressCase{"ftp://example.com/file", false}, AddressCase{"mailto:someone@example.com", false},
                      AddressCase{"/usr/bin/xterm", false}, AddressCase{"example.com", false},
                      AddressCase{"", false}, AddressCase{"https://", false}, AddressCase{"https:///etc/passwd", false},
                      AddressCase{"https://example.com/a b", false}, AddressCase{"https://example.com/\n--x", false},
                      AddressCase{" https://example.com", false}, AddressCase{"httpsx://example.com", false},
                      AddressCase{"https://user@evil.example/", false}));

}  // namespace
