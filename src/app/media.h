#pragma once
// What only a window or a picture needs: SDL's video, sound and haptics, GL, fonts and PNG
// writing. It is built as a module of its own (siren-drive-media.so beside the program) and
// loaded on first need: when the window opens, when a headless run takes its first
// screenshot, or when the per-user data folder is asked for. SDL, SDL_mixer, SDL_ttf and
// epoxy pull in over seventy libraries (X11, Wayland, PulseAudio, ALSA, FluidSynth, GLib,
// FreeType, ...) whose mapped pages are about 8 MiB of a headless run's resident memory, and
// whose loading was about 20 ms of its start-up, while headless uses none of them. The module's code calls the program's own (scenes, UI layout,
// adverts, log) through the program's exported symbols, so there is one copy of each.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/house_ads_view.h"
#include "platform/audio/clip_synth.h"
#include "platform/audio/silent_backend.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace app {

// An open window with its device and sound: the frame loop, its console and its picture.
class WindowSession {
 public:
  virtual ~WindowSession() = default;
  // Makes the window the engine's input and draw phases.
  virtual void attach() = 0;
  virtual void detach() = 0;
  // One frame of real time.
  virtual void runFrame() = 0;
  virtual bool screenshot(const std::string& file, std::string& error) = 0;
  // What the console's `touch` and `adcard` tap.
  virtual platform::ui::UiInput& uiInput() = 0;
  virtual platform::HouseAdsView& adsView() = 0;
  virtual platform::ui::CanvasFit canvasFit() const = 0;
  // A command typed into the in-window console, oldest first, and what it printed.
  virtual bool takeTypedCommand(std::string& command) = 0;
  virtual void showTypedOutput(const std::string& command, const std::vector<std::string>& lines) = 0;
};

// Headless screenshots: an offscreen window made on the first shot.
class OffscreenPictures {
 public:
  virtual ~OffscreenPictures() = default;
  // Draws `scene` once (with `ads`, which may be null) and writes it to `file`.
  virtual bool shoot(platform::Scene& scene, platform::HouseAdsView* ads, const std::string& file,
                     std::string& error) = 0;
};

struct WindowRequest {
  platform::AdService& ads;
  const platform::audio::ClipSynth& clips;
  platform::audio::SilentBackend& silentAudio;  // plays while no sound device opens
  bool android = false;
  int msaa = -1;  // as --msaa: -1 lets the renderer choose
  float renderScale = 1.f;
};

class Media {
 public:
  virtual ~Media() = default;
  // Opens the window, then SDL's device and real sound, and makes them the engine's services;
  // null with `error` when no window can be made.
  virtual std::unique_ptr<WindowSession> openWindow(const WindowRequest& request, std::string& error) = 0;
  // Starts SDL's video ahead of openWindow, while the program still runs one thread (see
  // Window::startVideoEarly); a failure is left for openWindow to report.
  virtual void startVideoEarly() = 0;
  virtual std::unique_ptr<OffscreenPictures> offscreenPictures() = 0;
  // SDL's per-user data folder (made if missing), or nullopt when there is none.
  virtual std::optional<std::filesystem::path> prefPath(const char* organisation, const char* application) = 0;
};

// The loaded module (loaded once, kept for the rest of the run), or null with `error`.
Media* media(std::string& error);

}  // namespace app

// The module's one entry point, looked up by this name.
extern "C" app::Media* sd_media_entry();
