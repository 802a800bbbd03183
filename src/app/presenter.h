#pragma once
// The picture of a frame, as the window and the offscreen screenshots both draw it: the
// scene's 3D (with its minimap), a frame around each minimap, the UI, the house adverts and
// whatever the caller lays over all of that (the in-window console).
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/house_ads_view.h"
#include "platform/core/core.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_view.h"
#include "platform/render/ui_draw.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_paint.h"

namespace app {

struct PresentStats {
  platform::render::SceneDrawStats scene;
  int uiDrawCalls = 0;
  int uiQuads = 0;
  int widgets = 0;
};

class Presenter {
 public:
  // Needs the window's GL context current; null with `error` when a shader does not build.
  static std::unique_ptr<Presenter> create(std::string& error);

  using OverlayPainter = std::function<void(platform::render::UiDraw&, const platform::ui::CanvasFit&)>;

  // Draws `scene` into `screen`. `input` gives the pressed looks (null: nothing pressed),
  // `ads` the adverts (null: none), `overlay` anything to lie on top.
  void draw(platform::Scene& scene, const platform::render::Viewport& screen, const platform::ui::UiInput* input,
            platform::HouseAdsView* ads, const OverlayPainter* overlay = nullptr);

  const PresentStats& stats() const { return stats_; }
  // The internal render scale of the 3D scene (SceneView::setRenderScale).
  void setRenderScale(float scale) { sceneView_.setRenderScale(scale); }
  platform::render::Renderer& renderer() { return *renderer_; }

 private:
  Presenter() = default;
  void frameMinimaps();

  std::unique_ptr<platform::render::Renderer> renderer_;
  std::unique_ptr<platform::render::UiDraw> ui_;
  platform::render::SceneView sceneView_;
  platform::ui::UiLayout layout_;
  platform::ui::UiPainter painter_;
  platform::ui::UiInput noInput_;
  PresentStats stats_;
};

}  // namespace app
