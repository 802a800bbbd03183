/*
 * Takes a setting through three gates in order: the file is read, parsed, then searched for the
 * key. Each gate that fails ends the call with its own log line.
 */
#include "game/menus/menu_settings.h"

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/assets/assets.h"

namespace game {

std::optional<std::string> readMenuSetting(std::string_view fileName, std::string_view key) {
  const std::filesystem::path file = platform::assetRoot() / "settings" / fileName;
  const std::optional<std::string> text = platform::readAsset(file);
  if (!text) {
    platform::debugLog("menu settings: cannot read " + file.string());
    return std::nullopt;
  }
  // Parsing without exceptions: a broken file comes back "discarded".
  const nlohmann::json root = nlohmann::json::parse(*text, nullptr, false, true);
  // Valid JSON such as an array also stops here, since it has no keys to look up.
  if (root.is_discarded() || !root.is_object()) {
    platform::debugLog("menu settings: " + file.string() + " is not a JSON object");
    return std::nullopt;
  }
  const auto found = root.find(key);
  // The type test must come before get, which throws on a value that is not a string.
  if (found == root.end() || !found->is_string() || found->get<std::string>().empty()) {
    platform::debugLog("menu settings: " + file.string() + " has no text under \"" + std::string(key) + "\"");
    return std::nullopt;
  }
  return found->get<std::string>();
}

}  // namespace game
