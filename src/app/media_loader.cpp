#include <dlfcn.h>

#include <mutex>

#include "app/media.h"

namespace app {
namespace {

constexpr const char* kModuleName = "siren-drive-media.so";

// Beside the program, as the build and an install both lay it out.
std::filesystem::path modulePath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(kModuleName) : exe.parent_path() / kModuleName;
}

}  // namespace

Media* media(std::string& error) {
  static std::once_flag once;
  static Media* loaded = nullptr;
  static std::string loadError;
  std::call_once(once, [] {
    const std::string path = modulePath().string();
    // Every symbol bound now: a module that does not match the program fails here, with the
    // loader's reason, and not in the middle of a frame.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      loadError = "cannot load " + path + ": " + dlerror();
      return;
    }
    auto entry = reinterpret_cast<Media* (*)()>(dlsym(handle, "sd_media_entry"));
    if (!entry) {
      loadError = path + " has no entry point";
      return;
    }
    loaded = entry();  // the module stays loaded until the program ends
  });
  if (!loaded) error = loadError;
  return loaded;
}

}  // namespace app
