// The media module's side of app/media.h: the window build (SDL's device, real sound and the
// window) and the offscreen screenshots, behind the interfaces the program drives.
#include <SDL.h>

#include "app/media.h"
#include "app/screenshots.h"
#include "app/window_game.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio.h"
#include "platform/audio/mixer_backend.h"
#include "platform/core/engine.h"
#include "platform/device/sdl_device.h"

namespace app {
namespace {

using platform::Engine;

// SDL's RWops: how a phone build reads from its package, and what the window build reads
// through once the module is in.
std::optional<std::string> readThroughRwops(const std::filesystem::path& path) {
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

class OpenWindow final : public WindowSession {
 public:
  OpenWindow(const platform::audio::ClipSynth& clips, bool android) : mixer_(clips) { device_.setAndroid(android); }
  // The window's GL objects go before the window, and the mixer closes before SDL does.
  ~OpenWindow() override {
    game_.reset();
    mixer_.close();
  }

  // Opens the window first (a scene's first frame may already ask the device to keep the
  // screen awake), then sound when a device opens.
  bool open(const WindowRequest& request, std::string& error) {
    const PictureSettings picture{request.msaa, request.renderScale};
    game_ = WindowGame::open(request.ads, &device_, request.silentAudio, error, picture);
    if (!game_) return false;
    platform::Services& services = Engine::instance().services();
    services.setDevice(&device_);
    if (mixer_.open()) {  // without a device the mixer has said why; the silent backend stays
      services.setAudio(&mixer_);
      game_->setAudio(mixer_);
    }
    platform::AudioListener::setVolume(platform::AudioListener::volume());
    return true;
  }

  void attach() override { game_->attach(); }
  void detach() override { game_->detach(); }
  void runFrame() override { game_->runFrame(); }
  bool screenshot(const std::string& file, std::string& error) override { return game_->screenshot(file, error); }
  platform::ui::UiInput& uiInput() override { return game_->uiInput(); }
  platform::HouseAdsView& adsView() override { return game_->adsView(); }
  platform::ui::CanvasFit canvasFit() const override { return game_->canvasFit(); }
  bool takeTypedCommand(std::string& command) override { return game_->console().takeCommand(command); }
  void showTypedOutput(const std::string& command, const std::vector<std::string>& lines) override {
    game_->console().showOutput(command, lines, game_->now());
  }

 private:
  platform::SdlDevice device_;
  platform::audio::MixerBackend mixer_;
  std::unique_ptr<WindowGame> game_;
};

class Offscreen final : public OffscreenPictures {
 public:
  bool shoot(platform::Scene& scene, platform::HouseAdsView* ads, const std::string& file,
             std::string& error) override {
    return shots_.shoot(scene, ads, file, error);
  }

 private:
  OffscreenShots shots_;
};

class SdlMedia final : public Media {
 public:
  SdlMedia() { platform::setAssetReader(readThroughRwops); }

  std::unique_ptr<WindowSession> openWindow(const WindowRequest& request, std::string& error) override {
    auto window = std::make_unique<OpenWindow>(request.clips, request.android);
    if (!window->open(request, error)) return nullptr;
    return window;
  }

  void startVideoEarly() override { platform::render::Window::startVideoEarly(); }

  std::unique_ptr<OffscreenPictures> offscreenPictures() override { return std::make_unique<Offscreen>(); }

  std::optional<std::filesystem::path> prefPath(const char* organisation, const char* application) override {
    char* pref = SDL_GetPrefPath(organisation, application);
    if (!pref) return std::nullopt;
    std::filesystem::path path(pref);
    SDL_free(pref);
    return path;
  }
};

}  // namespace
}  // namespace app

extern "C" app::Media* sd_media_entry() {
  static app::SdlMedia media;
  return &media;
}
