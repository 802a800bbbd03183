/*
 * Opens the game's SDL window with a GL 3.3 core context, reports what that context can do,
 * presents frames and copies them back to memory. Opening runs in a fixed order: choose and start
 * the video driver, try a context with multisampling and then without, then check the GL version
 * and record the driver's details. SDL counts how often video is started, so each successful start
 * here is matched by one stop in the destructor, except the early start, whose count is kept on
 * purpose. Failures come back as text in the caller's error string.
 */
#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/log/log.h"

namespace platform::render {
namespace {

constexpr const char* kOffscreenDriver = "offscreen";

bool isInvisibleDriver(const char* driver) {
  return driver != nullptr && (std::strcmp(driver, kOffscreenDriver) == 0 || std::strcmp(driver, "dummy") == 0);
}

// Searches for a substring where isInvisibleDriver compares whole names, because SDL_VIDEODRIVER
// may hold a comma-separated list such as "x11,offscreen".
bool invisibleDriverAskedFor() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked != nullptr && (std::strstr(asked, kOffscreenDriver) != nullptr || std::strstr(asked, "dummy") != nullptr);
}

// Picks the video driver before SDL starts it. An explicit offscreen request wins over the
// environment; otherwise SDL_VIDEODRIVER (or SDL's own choice) decides.
bool startVideo(bool offscreen, std::string& error) {
  // A running driver cannot be swapped by a hint, so an offscreen request on top of a desktop
  // driver has to fail here. After a successful startVideoEarly on a desktop driver, an offscreen
  // open ends this way.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    const char* running = SDL_GetCurrentVideoDriver();
    if (offscreen && (running == nullptr || std::strcmp(running, kOffscreenDriver) != 0)) {
      error = std::string("window: SDL video already runs on driver '") + (running ? running : "?") +
              "', cannot switch it to 'offscreen'";
      return false;
    }
  }
  if (offscreen) {
    // Override priority is what lets this hint beat SDL_VIDEODRIVER in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, kOffscreenDriver, SDL_HINT_OVERRIDE);
  } else {
    // Drops an override left by an earlier offscreen start, so the environment counts again.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  {
    // Probing for a display that is not there makes some libraries talk on stderr; our error says it.
    const QuietStderr quiet;
    // If video already runs, this only raises SDL's count, and the hint set above has no effect.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = offscreen ? std::string("window: SDL video driver '") + kOffscreenDriver + "' did not start: " + SDL_GetError()
                        : std::string("no display found (") + SDL_GetError() + ")";
      return false;
    }
  }
  // With no display SDL falls back to a driver that shows nothing; a window nobody can see is
  // no window. Only an offscreen driver asked for (here or in SDL_VIDEODRIVER) is wanted.
  if (!offscreen && !invisibleDriverAskedFor() && isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
    error = std::string("no display found (SDL chose the '") + SDL_GetCurrentVideoDriver() + "' video driver)";
    // Gives back the count just taken. The message is built first, because SDL has no current
    // driver to name once video stops.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

}  // namespace

// The error text is dropped because open() calls startVideo again and reports it then. The count
// taken on success is not given back, so destroying a Window does not stop video.
bool Window::startVideoEarly() {
  std::string unused;
  return startVideo(false, unused);
}

namespace {

void requestContext(int multisamples) {
  // Attributes persist between context attempts, so each attempt starts from SDL's defaults.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisamples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, std::max(multisamples, 0));
}

// Matches parts of the name, since the renderer string carries more than that, as in "llvmpipe
// (LLVM ...)". A null name counts as not software.
bool drawsOnTheCpu(const char* renderer) {
  if (renderer == nullptr) return false;
  const std::string name(renderer);
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"}) {
    if (name.find(software) != std::string::npos) return true;
  }
  return false;
}

Uint32 windowFlags(const WindowSettings& settings) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!settings.offscreen && settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  return flags;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
  if (settings.width <= 0 || settings.height <= 0) {
    error = "window: size " + std::to_string(settings.width) + "x" + std::to_string(settings.height) +
            " is not a drawable size";
    return nullptr;
  }
  if (!startVideo(settings.offscreen, error)) return nullptr;

  // Created only once video has started, so that on every later return the destructor's stop
  // matches that start.
  std::unique_ptr<Window> window(new Window());
  // Multisampling is a nicety: a driver that refuses it still gets a window, and one that
  // draws on the CPU gets none unless asked for by number.
  const bool byRenderer = settings.multisamples == kMultisamplesByRenderer;
  const int wanted = byRenderer ? kGpuMultisamples : std::max(settings.multisamples, 0);
  // By renderer this tries 4, then 0. On llvmpipe the 4-sample context succeeds, is recognised by
  // its name and torn down, and the 0 attempt is kept. An explicit 8 stays at 8 even on the CPU.
  // The window is rebuilt too, because its pixel format is fixed when it is created.
  for (int samples : {wanted, 0}) {
    requestContext(samples);
    window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       settings.width, settings.height, windowFlags(settings));
    if (window->window_ != nullptr) window->context_ = SDL_GL_CreateContext(window->window_);
    if (window->context_ != nullptr) {
      SDL_GL_MakeCurrent(window->window_, window->context_);
      window->softwareRenderer_ = drawsOnTheCpu(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
      window->multisamples_ = samples;
      if (!(byRenderer && samples > 0 && window->softwareRenderer_)) break;
      SDL_GL_DeleteContext(window->context_);
      window->context_ = nullptr;
    } else {
      error = std::string("window: no GL 3.3 core context (") + SDL_GetError() + ")";
    }
    if (window->window_ != nullptr) SDL_DestroyWindow(window->window_);
    window->window_ = nullptr;
    // With 0 wanted the list is {0, 0}; this stops a pointless second try.
    if (samples == 0) break;
  }
  if (window->context_ == nullptr) return nullptr;  // the destructor stops SDL video again

  SDL_GL_MakeCurrent(window->window_, window->context_);
  // epoxy encodes the version as major times ten plus minor, so 3.3 is 33.
  if (epoxy_gl_version() < 33) {
    error = "window: the GL context is version " + std::to_string(epoxy_gl_version()) + ", 33 is needed";
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // Taken from the running driver rather than the settings, so a window made offscreen through
  // SDL_VIDEODRIVER also counts and skips vsync.
  window->offscreen_ = driver != nullptr && std::strcmp(driver, kOffscreenDriver) == 0;
  if (!window->offscreen_ && settings.vsync) SDL_GL_SetSwapInterval(1);
  window->glDescription_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " on " +
                           reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" +
                           (driver ? driver : "?") + ")";
  // A refused multisampled attempt may have left its message here although the second one worked.
  error.clear();
  return window;
}

// The context goes before its window, and video last. Either pointer may be null after a failed
// open().
Window::~Window() {
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
  int w = 0;
  SDL_GL_GetDrawableSize(window_, &w, nullptr);
  return w;
}

int Window::height() const {
  int h = 0;
  SDL_GL_GetDrawableSize(window_, nullptr, &h);
  return h;
}

bool Window::supportsEsShaders() const {
  return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_ES3_compatibility");
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

std::vector<std::uint8_t> Window::readPixels() const {
  std::vector<std::uint8_t> rgba;
  readPixels(rgba);
  return rgba;
}

// Resizes the caller's buffer, so reusing one avoids a new allocation for it per frame. Leaves the
// default framebuffer bound for reading.
void Window::readPixels(std::vector<std::uint8_t>& rgba) const {
  const int w = width();
  const int h = height();
  const std::size_t rowBytes = std::size_t(w) * 4;
  rgba.resize(rowBytes * std::size_t(h));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL counts rows from the bottom; images and the UI count from the top.
  std::vector<std::uint8_t> row(rowBytes);
  // Swaps rows from the outside in: with h = 5, rows 0 and 4, then 1 and 3, while row 2 stays put.
  for (int y = 0; y < h / 2; ++y) {
    std::uint8_t* top = rgba.data() + std::size_t(y) * rowBytes;
    std::uint8_t* bottom = rgba.data() + std::size_t(h - 1 - y) * rowBytes;
    std::memcpy(row.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row.data(), rowBytes);
  }
  // The window is opaque whatever the blending left in the alpha channel.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  const GLenum glError = glGetError();
  if (glError != GL_NO_ERROR) debugLog("window: reading pixels failed with GL error " + std::to_string(glError));
}

}  // namespace platform::render
