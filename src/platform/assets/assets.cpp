#include "platform/assets/assets.h"

#include <mutex>

#include <SDL.h>

namespace platform {
namespace {

std::mutex rootMutex;
std::filesystem::path rootPath = "assets";

}  // namespace

void setAssetRoot(std::filesystem::path root) {
  std::lock_guard lock(rootMutex);
  rootPath = std::move(root);
}

std::filesystem::path assetRoot() {
  std::lock_guard lock(rootMutex);
  return rootPath;
}

std::filesystem::path assetPath(const std::filesystem::path& relative) { return assetRoot() / relative; }

std::optional<std::string> readAsset(const std::filesystem::path& path) {
  SDL_RWops* file = SDL_RWFromFile(path.string().c_str(), "rb");
  if (!file) return std::nullopt;
  std::string text;
  char buffer[16384];
  for (;;) {
    const std::size_t got = SDL_RWread(file, buffer, 1, sizeof buffer);
    if (got == 0) break;
    text.append(buffer, got);
  }
  SDL_RWclose(file);
  return text;
}

}  // namespace platform
