/*
 * Draws a frame back to front: the 3D scene, then the minimap rims, widgets, adverts and overlay
 * between one begin and end of the UI drawing. The layout is built first because the backdrop
 * test, the painter and the adverts all read it. The minimap viewports are read only after the
 * scene view has drawn.
 */
#include "app/presenter.h"

#include "platform/ads/house_ads_paint.h"

namespace app {
namespace {

using platform::render::Viewport;

const glm::vec4 kMinimapFrame{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kMinimapFrameWidth = 4.0f;    // reference pixels
constexpr float kMinimapFrameRadius = 10.0f;  // reference pixels

}  // namespace

// A failed step returns null and frees what was already made, so a presenter handed out has both
// the renderer and the UI drawing that draw uses unchecked.
std::unique_ptr<Presenter> Presenter::create(std::string& error) {
  std::unique_ptr<Presenter> presenter(new Presenter());
  presenter->renderer_ = platform::render::Renderer::create(error);
  if (!presenter->renderer_) return nullptr;
  presenter->ui_ = platform::render::UiDraw::create(platform::render::UiFonts{}, error);
  if (!presenter->ui_) return nullptr;
  return presenter;
}

void Presenter::draw(platform::Scene& scene, const Viewport& screen, const platform::ui::UiInput* input,
                     platform::HouseAdsView* ads, const OverlayPainter* overlay) {
  const platform::ui::CanvasFit fit = platform::ui::CanvasFit::forWindow(float(screen.width), float(screen.height));
  layout_.build(scene, fit);
  const platform::ui::UiInput& pressed = input ? *input : noInput_;
  // Under a menu's opaque backdrop the 3D scene is not drawn at all: nobody would see it.
  const bool sceneSeen = !painter_.coversWindow(layout_, pressed);
  sceneView_.draw(scene, *renderer_, screen, sceneSeen);

  ui_->begin(screen);
  frameMinimaps();
  painter_.draw(*ui_, layout_, pressed);
  if (ads) {
    ads->arrange(layout_, sceneView_.overlayViewports());
    platform::paintHouseAds(*ui_, *ads);
  }
  // The pointer may be set yet hold an empty function, and calling that would throw.
  if (overlay && *overlay) (*overlay)(*ui_, fit);
  ui_->end();

  stats_.scene = sceneView_.stats();
  stats_.uiDrawCalls = ui_->drawCount();
  stats_.uiQuads = ui_->quadCount();
  stats_.widgets = int(layout_.nodes().size());
}

// A white rim around each minimap lifts it off the road behind it.
void Presenter::frameMinimaps() {
  const float scale = layout_.fit().scale;
  // The frame grows by the rim on every side: at scale 1.5 the rim is 6 pixels, so a 300x200 map
  // at (100, 50) gets a 312x212 frame at (94, 44).
  const float rim = kMinimapFrameWidth * scale;
  for (const Viewport& map : sceneView_.overlayViewports()) {
    const platform::render::Rect frame{float(map.x) - rim, float(map.y) - rim, float(map.width) + 2 * rim,
                                       float(map.height) + 2 * rim};
    ui_->fillRoundedRect(frame, kMinimapFrameRadius * scale, glm::vec4(0.0f), rim, kMinimapFrame);
  }
}

}  // namespace app
