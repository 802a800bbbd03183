#pragma once
// The asset service: where the shipped assets (scenes, prefabs, settings) live, and the one
// way to read them. Every asset read goes through readAsset, and that through the reader in
// force: plain files until SDL is loaded, then SDL's RWops (app/media.h installs it), so a
// phone build, which has SDL from the start, reads them from its package. Safe from any thread.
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

using AssetReader = std::optional<std::string> (*)(const std::filesystem::path& path);
// Reads every later asset through `reader` (null: plain files again).
void setAssetReader(AssetReader reader);

}  // namespace platform
