#include "app/screen_taps.h"

#include <fmt/format.h>

namespace app {
namespace {

// The last finger the UI follows: a tap from the console never takes the mouse's finger
// or a touch finger the player may be holding down.
constexpr int kConsoleFinger = platform::ui::UiInput::kMaxFingers - 1;

}  // namespace

std::string ScreenTaps::layerSpot(glm::vec2 point) const {
  if (!ads_) return {};
  if (ads_->cardVisible()) {
    if (ads_->closeButtonRect().contains(point)) return "adcard close";
    // In the card's first moment its tiles take no tap: the card just swallows it.
    for (int game = 0; game < 2 && ads_->tilesTakeTaps(); ++game) {
      if (ads_->gameTileRect(game).contains(point)) return fmt::format("adcard game {}", game + 1);
    }
    return "adcard";  // the open card takes every finger
  }
  if (ads_->bannerLeftVisible() && ads_->bannerLeftRect().contains(point)) return "banner left";
  if (ads_->bannerRightVisible() && ads_->bannerRightRect().contains(point)) return "banner right";
  return {};
}

std::string ScreenTaps::tap(const platform::Scene& scene, const platform::ui::CanvasFit& fit, glm::vec2 reference) {
  layout_.build(scene, fit);
  // The adverts sit where they would be drawn over this layout.
  if (ads_) ads_->arrange(layout_);
  // Window pixels run from the top-left too, at the canvas's scale.
  const glm::vec2 point = reference * fit.scale;

  std::string hit = layerSpot(point);
  if (hit.empty()) {
    const int node = layout_.hitTest(point);
    if (node < 0) {
      hit = "nothing";
    } else {
      const int owner = layout_.fingerOwner(node);
      hit = layout_.nodes()[std::size_t(owner >= 0 ? owner : node)].object->path();
    }
  }
  input_.handle(layout_, {platform::ui::PointerPhase::Down, kConsoleFinger, point});
  input_.handle(layout_, {platform::ui::PointerPhase::Up, kConsoleFinger, point});
  return hit;
}

HeadlessScreen::HeadlessScreen(platform::AdService& ads, platform::DeviceService* device) {
  if (ads.isPresent()) ads_ = std::make_unique<platform::HouseAdsView>(ads, device, platform::loadHouseAdLinks());
  input_.setLayer(ads_.get());
  seenSceneSwitches_ = platform::Engine::instance().scenes().switchCount();
}

platform::ui::CanvasFit HeadlessScreen::fit() {
  return platform::ui::CanvasFit::forWindow(platform::ui::kReferenceWidth, platform::ui::kReferenceHeight);
}

void HeadlessScreen::afterFrame(double seconds) {
  if (!ads_) return;  // nothing over the UI to keep up to date
  platform::Engine& engine = platform::Engine::instance();
  if (engine.scenes().switchCount() != seenSceneSwitches_) {
    seenSceneSwitches_ = engine.scenes().switchCount();
    input_.releaseAll(layout_);
    ads_->sceneEnded();
  }
  // The card waits while the next scene loads, as in the window.
  ads_->setSceneChanging(engine.scenes().loadInFlight() != nullptr);
  ads_->update(seconds);
  // The card watches the screen only while a request waits for it to settle or the card is
  // open; the banners' places are worked out when a tap needs them. Laying the UI out every
  // frame besides would double what a headless level costs.
  if (!ads_->cardPending() && !ads_->cardVisible()) return;
  if (platform::Scene* scene = engine.scene()) {
    layout_.build(*scene, fit());
  } else {
    layout_.clear();
  }
  ads_->arrange(layout_);
}

}  // namespace app
