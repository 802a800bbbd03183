/*
 * Decides whether an address is a plain web page address, by refusing certain characters anywhere
 * in it and then checking the scheme and the host.
 */
#include "platform/device/web_address.h"

#include <array>
#include <cctype>

namespace platform {
namespace {

// `prefix` must be lower case, since only `text` is lowered.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool isWebAddress(std::string_view address) {
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // Browsers commonly read a backslash as a slash, which would end the host at another place
    // than the search below does.
    if (byte <= 0x20 || byte == 0x7f || c == '\\') return false;
  }
  constexpr std::array<std::string_view, 2> kSchemes = {"https://", "http://"};
  for (const std::string_view scheme : kSchemes) {
    if (!startsWithIgnoringCase(address, scheme)) continue;
    const std::string_view rest = address.substr(scheme.size());
    const std::size_t hostEnd = rest.find_first_of("/?#");
    // With no delimiter, hostEnd is npos and the host is all the rest. A rest of ":80/a" gives the
    // host ":80", which is refused as having only a port.
    const std::string_view host = rest.substr(0, hostEnd);
    // "user@" before the host would let an address show one site and open another.
    return !host.empty() && host.find('@') == std::string_view::npos && host.front() != ':';
  }
  return false;
}

}  // namespace platform
