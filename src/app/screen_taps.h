#pragma once
// A finger's tap at a point of the screen, as the `touch` command gives it: through the same
// layout, hit testing and finger routing as a real finger, the house adverts' layer on top.
// Headless taps a 1280x720 screen; the window taps its own, at the point its canvas puts
// the reference point.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/ads/house_ads_view.h"
#include "platform/ui/ui.h"

namespace app {

class ScreenTaps {
 public:
  // `ads` is null when no house adverts are shown. Both must outlive this.
  ScreenTaps(platform::ui::UiInput& input, platform::HouseAdsView* ads) : input_(input), ads_(ads) {}

  // Presses and releases a finger at `reference` (reference pixels, x from the left and y
  // from the top) on the scene's UI laid out against `fit`. Returns what took the tap: the
  // object path of the widget (the button, or the panel that caught it), `adcard` (or
  // `adcard close`, `adcard game N`) for the house-ad card, `banner left` or `banner right`,
  // or `nothing`.
  std::string tap(const platform::Scene& scene, const platform::ui::CanvasFit& fit, glm::vec2 reference);

  platform::HouseAdsView* ads() const { return ads_; }

 private:
  std::string layerSpot(glm::vec2 point) const;

  platform::ui::UiInput& input_;
  platform::HouseAdsView* ads_;
  platform::ui::UiLayout layout_;
};

// Headless, the screen a finger would meet: the scene's UI on a 1280x720 screen with the house
// adverts over it (when the advertising service is present), kept frame by frame as the window
// keeps its own, so that the card opens, waits and closes as it would in front of a player.
class HeadlessScreen {
 public:
  HeadlessScreen(platform::AdService& ads, platform::DeviceService* device);

  // After each frame, with its length: what the window does in its input and draw phases.
  void afterFrame(double seconds);

  platform::ui::UiInput& input() { return input_; }
  platform::HouseAdsView* ads() { return ads_.get(); }
  static platform::ui::CanvasFit fit();

 private:
  std::unique_ptr<platform::HouseAdsView> ads_;
  platform::ui::UiInput input_;
  platform::ui::UiLayout layout_;
  std::uint64_t seenSceneSwitches_ = 0;
};

}  // namespace app
