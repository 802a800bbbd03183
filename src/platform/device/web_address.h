#pragma once
// What the device may hand the system to open: only web pages. An address from a settings file
// or an advert could otherwise name a local file, a shell handler or another program's scheme
// (file:, javascript:, intent:, ...), which the system's opener would happily run.
#include <string_view>

namespace platform {

// An http:// or https:// address (scheme in any case) with a host, and no spaces or control
// characters anywhere.
bool isWebAddress(std::string_view address);

}  // namespace platform
