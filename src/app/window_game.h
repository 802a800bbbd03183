#pragma once
// The game in a window: real frame time, SDL's events as fingers, keys and pads, the
// picture of every frame, the in-window console and screenshots of what is on screen.
// Desktop keys stand for the shown screen's buttons (see Button::shortcut): Esc pauses and
// resumes a level and goes back in the menus, Enter presses the shown panel's main button,
// F11 and Alt+Enter toggle fullscreen; a game controller's B goes back, A confirms and Start
// pauses; a level pauses when the window loses focus.
//
//   auto game = WindowGame::open(ads, device, audio, error);
//   game->attach();                  // the engine's input and draw phases
//   while (!quit) game->runFrame();  // input -> engine frame -> draw -> swap
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include <SDL.h>

#include "app/console_overlay.h"
#include "app/driving_devices.h"
#include "app/presenter.h"
#include "platform/ads/house_ads_view.h"
#include "platform/audio/audio_backend.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"

namespace app {

// How the window's picture is made: multisamples per pixel (or chosen by the renderer) and
// the internal render scale of the 3D scene.
struct PictureSettings {
  int multisamples = platform::render::kMultisamplesByRenderer;
  float renderScale = 1.f;
};

class WindowGame {
 public:
  // A stall (a dragged window, a breakpoint) counts as this much time at most.
  static constexpr double kLongestFrame = 0.1;

  // Opens a 1280x720 resizable window; null with `error` when there is no display or no GL 3.3.
  static std::unique_ptr<WindowGame> open(platform::AdService& ads, platform::DeviceService* device,
                                          platform::audio::AudioBackend& audio, std::string& error,
                                          const PictureSettings& picture = {});
  ~WindowGame();
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  // The backend whose update() each frame's real time drives (it starts as the one given to open).
  void setAudio(platform::audio::AudioBackend& audio) { audio_ = &audio; }
  // Makes this window the engine's input and draw phases.
  void attach();
  void detach();
  // One frame of real time.
  void runFrame();
  // The picture of the current frame, its notice included, without the console over it.
  bool screenshot(const std::string& file, std::string& error);

  ConsoleOverlay& console() { return console_; }
  // What the console's `touch` and `adcard` tap: the window's own fingers and adverts.
  platform::ui::UiInput& uiInput() { return input_; }
  platform::HouseAdsView& adsView() { return adsView_; }
  platform::ui::CanvasFit canvasFit() const;
  bool fullscreen() const;
  void toggleFullscreen();
  // Seconds since the window opened.
  double now() const;

 private:
  WindowGame(platform::AdService& ads, platform::DeviceService* device, platform::audio::AudioBackend& audio);

  void pollInput();
  void handle(const SDL_Event& event);
  void routePointer(platform::ui::PointerPhase phase, int finger, glm::vec2 position);
  void handleKey(const SDL_KeyboardEvent& key);
  void handlePadButton(const SDL_ControllerButtonEvent& button);
  // Presses the button a key stands for, as a finger would; false when none is there.
  bool pressShortcut(std::initializer_list<std::string_view> roles);
  void goBack();
  int fingerSlot(SDL_FingerID finger, bool claim);
  void drawFrame(platform::Scene& scene);
  double takeFrameTime();
  float mouseScale() const;

  std::unique_ptr<platform::render::Window> window_;
  std::unique_ptr<Presenter> presenter_;  // before the window goes: it uses its context
  platform::audio::AudioBackend* audio_;
  platform::HouseAdsView adsView_;
  DrivingDevices devices_;
  ConsoleOverlay console_;
  platform::ui::UiLayout layout_;
  platform::ui::UiInput input_;
  Presenter::OverlayPainter consolePainter_;
  std::array<SDL_FingerID, platform::ui::UiInput::kMaxFingers - 1> fingers_{};
  std::array<bool, platform::ui::UiInput::kMaxFingers - 1> fingerUsed_{};
  std::uint64_t seenSceneSwitches_ = 0;
  std::uint64_t startTicks_ = 0;
  std::uint64_t lastTicks_ = 0;
  double frameSeconds_ = 1.0 / 60.0;
};

}  // namespace app
