#pragma once
// The asset service: where the shipped assets (scenes, prefabs, settings) live, and the one
// way to read them. Every asset read goes through readAsset (SDL's RWops), so a phone build
// can read them from its package. Safe from any thread.
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

void setAssetRoot(std::filesystem::path root);
// A copy, taken under the root's lock: the loader thread reads it while the program may set it.
std::filesystem::path assetRoot();
// An asset's path from its name under the root ("settings/links.json").
std::filesystem::path assetPath(const std::filesystem::path& relative);
// The whole file, or nullopt when it cannot be read.
std::optional<std::string> readAsset(const std::filesystem::path& path);

}  // namespace platform
