/*
 * Keeps the asset root and the installed reader behind one mutex, and reads whole files through
 * that reader or, without one, through plain file calls. readAsset uses its path as given, so
 * callers add the root first.
 */
#include "platform/assets/assets.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex rootMutex;
std::filesystem::path rootPath = "assets";
AssetReader installedReader = nullptr;

std::optional<std::string> readPlainFile(const std::filesystem::path& path) {
  // Binary mode keeps line endings as stored on Windows.
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (!file) return std::nullopt;
  std::string text;
  char buffer[16384];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    if (got == 0) break;
    text.append(buffer, got);
  }
  std::fclose(file);
  return text;
}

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

void setAssetReader(AssetReader reader) {
  std::lock_guard lock(rootMutex);
  installedReader = reader;
}

std::optional<std::string> readAsset(const std::filesystem::path& path) {
  AssetReader reader = nullptr;
  {
    // Only the pointer is copied under the lock: a slow read then blocks nobody, and a reader may
    // itself call assetRoot without deadlocking.
    std::lock_guard lock(rootMutex);
    reader = installedReader;
  }
  return reader ? reader(path) : readPlainFile(path);
}

}  // namespace platform
