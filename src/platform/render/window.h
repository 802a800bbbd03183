#pragma once
// The game's one window and its GL context. Either a real desktop window (GL 3.3 core,
// resizable, vsync) or an offscreen one through SDL's offscreen video driver, which is
// how headless runs take screenshots without an X server.
//
// Opening never throws and never crashes: when no context can be made, open() returns
// null and says why. Everything else in this library needs the context made here to be
// current, and must be destroyed before the Window is.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/shader_dialect.h"
#include "platform/render/viewport.h"

struct SDL_Window;

namespace platform::render {

// Multisampling chosen by the renderer: kGpuMultisamples on a GPU, none on a software
// renderer (Mesa's llvmpipe), where resolving four samples a pixel costs more than the
// whole rest of a frame.
inline constexpr int kMultisamplesByRenderer = -1;
inline constexpr int kGpuMultisamples = 4;

struct WindowSettings {
  std::string title = "Siren Drive";
  int width = 1280;
  int height = 720;
  bool offscreen = false;  // SDL's offscreen driver: no X server, no display
  bool resizable = true;   // ignored offscreen
  bool vsync = true;       // ignored offscreen
  // Samples per pixel, 0 for none, or kMultisamplesByRenderer; falls back to none if the
  // driver refuses.
  int multisamples = kMultisamplesByRenderer;
};

class Window {
 public:
  // Null on failure, with `error` naming what failed (driver, window or context).
  static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
  // Starts SDL's video for a desktop window to come, before the program starts threads of its
  // own: SDL's start may fork a helper (D-Bus's launcher), which is only safe while no other
  // thread can hold a lock. It stays started until the program ends; false (and open() says
  // why later) when there is no display.
  static bool startVideoEarly();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size of the drawable area in pixels (differs from the window size on high-DPI screens).
  int width() const;
  int height() const;
  Viewport fullViewport() const { return {0, 0, width(), height()}; }

  bool isOffscreen() const { return offscreen_; }
  int multisamples() const { return multisamples_; }
  // Mesa's llvmpipe or softpipe, or another renderer that draws on the CPU.
  bool softwareRenderer() const { return softwareRenderer_; }
  const std::string& glDescription() const { return glDescription_; }
  // Whether this desktop GL also compiles GLSL ES 3.00, so the phone dialect can be checked here.
  bool supportsEsShaders() const;

  // Presents the frame. The back buffer is undefined afterwards, so read pixels before this.
  void swap();

  // The frame drawn so far, RGBA8, rows from the top of the window down.
  std::vector<std::uint8_t> readPixels() const;
  void readPixels(std::vector<std::uint8_t>& rgba) const;

  // For the input backend, which reads SDL events for this window.
  SDL_Window* sdlWindow() const { return window_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool offscreen_ = false;
  int multisamples_ = 0;
  bool softwareRenderer_ = false;
  std::string glDescription_;
};

}  // namespace platform::render
