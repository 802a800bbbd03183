#pragma once
// Screenshots: the window's current picture as a PNG, and for headless runs an offscreen
// window (SDL's offscreen driver, no X server) made on the first shot that draws the current
// scene once at 1280x720.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/presenter.h"
#include "platform/render/window.h"

namespace app {

// Reads back what has been drawn into `window` since the last swap and writes it to `file`.
bool savePicture(const platform::render::Window& window, const std::string& file, std::string& error);

class OffscreenShots {
 public:
  OffscreenShots() = default;
  ~OffscreenShots();
  OffscreenShots(const OffscreenShots&) = delete;
  OffscreenShots& operator=(const OffscreenShots&) = delete;

  // Draws `scene` once (with `ads`, which may be null) and writes it to `file`.
  bool shoot(platform::Scene& scene, platform::HouseAdsView* ads, const std::string& file, std::string& error);

  // For the benchmark: the offscreen window and its presenter, opened on first use.
  bool open(std::string& error);
  platform::render::Window* window() { return window_.get(); }
  Presenter* presenter() { return presenter_.get(); }

 private:
  std::unique_ptr<platform::render::Window> window_;
  std::unique_ptr<Presenter> presenter_;  // destroyed before the window: it uses its context
  std::string openError_;
  bool tried_ = false;
};

}  // namespace app
