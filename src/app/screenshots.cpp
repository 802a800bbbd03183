/*
 * Saves a window's pixels as a PNG, and draws scenes offscreen for that. The first shot opens a
 * hidden window and its presenter, and later shots reuse them. A failed opening is not tried
 * again: its message is kept and returned each time.
 */
#include "app/screenshots.h"

#include "platform/render/png.h"

namespace app {

bool savePicture(const platform::render::Window& window, const std::string& file, std::string& error) {
  std::vector<std::uint8_t> pixels;
  window.readPixels(pixels);
  return platform::render::writePng(file, pixels, window.width(), window.height(), error);
}

// The presenter goes while the window still exists, since its GL objects need that context.
OffscreenShots::~OffscreenShots() { presenter_.reset(); }

bool OffscreenShots::open(std::string& error) {
  if (presenter_) return true;
  if (tried_) {
    error = openError_;
    return false;
  }
  tried_ = true;
  platform::render::WindowSettings settings;
  settings.offscreen = true;
  window_ = platform::render::Window::open(settings, openError_);
  if (window_) presenter_ = Presenter::create(openError_);
  if (!presenter_) {
    // The window may have opened before the presenter failed.
    window_.reset();
    openError_ = "screenshot: no offscreen picture: " + openError_;
    error = openError_;
    return false;
  }
  return true;
}

bool OffscreenShots::shoot(platform::Scene& scene, platform::HouseAdsView* ads, const std::string& file,
                           std::string& error) {
  if (!open(error)) return false;
  presenter_->draw(scene, window_->fullViewport(), nullptr, ads);
  return savePicture(*window_, file, error);
}

}  // namespace app
