#pragma once
// The menu's own settings files under assets/settings: web addresses (links.json) and
// small texts (menu.json). They are read when needed, so a file fixed on disk takes effect
// without a restart, and a file that is missing or broken costs one log line and nothing else.
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Keys of assets/settings/links.json.
inline constexpr std::string_view kLinksFile = "links.json";
inline constexpr std::string_view kGameStorePageKey = "gameStorePage";
inline constexpr std::string_view kDeveloperStorePageKey = "developerStorePage";
inline constexpr std::string_view kSiblingGame1StorePageKey = "siblingGame1StorePage";
inline constexpr std::string_view kSiblingGame2StorePageKey = "siblingGame2StorePage";
inline constexpr std::string_view kPrivacyPolicyPageKey = "privacyPolicyPage";

// Keys of assets/settings/menu.json.
inline constexpr std::string_view kMenuFile = "menu.json";
inline constexpr std::string_view kQuitLogWordKey = "quitLogWord";

// The non-empty text under `key` in assets/settings/`fileName`. When the file cannot be
// read, is not a JSON object, or has no such text, logs one line saying which and returns
// nothing.
std::optional<std::string> readMenuSetting(std::string_view fileName, std::string_view key);

}  // namespace game
