// links: sd_present sd_app_types sd_scenefile
// The picture of a frame at 1280x720 offscreen (Mesa's software renderer here), as the game
// draws it: the scene's 3D passes, the UI laid out and painted, and the house adverts.
// Scenes: the sandbox when it exists (else the small presentation test scene), the main
// menu (all UI), a street built in code (400 mesh renderers, a minimap and a HUD), and the
// level scene with its city, HUD and minimap.
// glFinish ends each frame so the time is the drawing, not just handing it over.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program.h"
#include "app/screenshots.h"
#include "platform/ads/ads.h"
#include "platform/core/core.h"
#include "platform/render/scene_components.h"
#include "platform/scenefile/scenefile.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

namespace {

namespace fs = std::filesystem;
using platform::Engine;

// A non-empty SD_ASSETS wins. Otherwise the path is worked out from where this source was
// compiled: bench/present_bench.cpp, up two levels, then assets. If the compiler was given a
// relative path, that fallback depends on the working directory.
fs::path assetFolder() {
  if (const char* env = std::getenv("SD_ASSETS"); env && *env) return env;
  return fs::path(__FILE__).parent_path().parent_path() / "assets";
}

// Shared by every run of the benchmark, so the GL context is opened once. Members are destroyed in
// reverse order, so adsView goes before the ads it was built from and before the offscreen
// context.
struct Stage {
  app::OffscreenShots offscreen;
  platform::HouseAds ads;
  std::unique_ptr<platform::HouseAdsView> adsView;
  std::string error;
  bool ready = false;
};

// Sets up on first use and hands back the same Stage afterwards. A failure that left a message is
// kept and not retried, so callers must check ready before touching the presenter or adsView.
Stage& stage() {
  static Stage s;
  if (s.ready || !s.error.empty()) return s;
  app::registerAllTypes();
  platform::setAssetRoot(assetFolder());
  Engine::instance().scenes().setSceneFolder(assetFolder() / "scenes");
  if (!s.offscreen.open(s.error)) return s;
  s.adsView = std::make_unique<platform::HouseAdsView>(s.ads, nullptr, platform::loadHouseAdLinks());
  s.ready = true;
  return s;
}

// The name serves as both the file stem and the scene's name. On failure the engine's scenes are
// left as they were and error says why; on success the engine owns the scene.
bool loadShipped(const std::string& name, std::string& error) {
  const fs::path file = assetFolder() / "scenes" / (name + ".json");
  platform::SceneFileResult result = platform::loadSceneFile(file, name);
  if (!result.scene) {
    error = result.error;
    return false;
  }
  Engine::instance().scenes().adopt(std::move(result.scene));
  return true;
}

// The object is made without a parent, so its local position and scale are also its world ones.
platform::GameObject& place(platform::Scene& scene, const std::string& name, platform::Vec3 position, platform::Vec3 size) {
  platform::GameObject& object = scene.createObject(name);
  object.transform().setLocalPosition(position);
  object.transform().setLocalScale(size);
  return object;
}

void buildStreet() {
  auto scene = std::make_unique<platform::Scene>("street");
  Engine::instance().scenes().adopt(std::move(scene));
  // The unique_ptr was emptied by the move, so the scene is reached through the engine from here
  // on.
  platform::Scene& s = *Engine::instance().scene();
  place(s, "Ground", {0, 0, -100}, {400, 1, 400}).addComponent<platform::MeshRenderer>().mesh = "plane";
  const char* kinds[] = {"box", "box", "cylinder", "sphere", "cone", "capsule"};
  for (int i = 0; i < 400; ++i) {
    const float side = i % 2 == 0 ? -1.f : 1.f;
    // Even numbers go left and odd ones right, receding 0.8 a step: number 0 stands at (-5, 1,
    // 20), number 1 at (6, 2, 19.2), number 399 at (5, 1, -299.2). The first 15 have z above the
    // camera's 8, so they lie behind it.
    platform::GameObject& thing = place(s, "Thing" + std::to_string(i),
                                        {side * (5.f + float(i % 7)), 1.f + float(i % 3), 20.f - float(i) * 0.8f},
                                        {1.f + float(i % 4), 1.f + float(i % 5), 1.f + float(i % 3)});
    auto& mesh = thing.addComponent<platform::MeshRenderer>();
    mesh.mesh = kinds[i % 6];
    mesh.color = {0.4f + 0.1f * float(i % 6), 0.5f, 0.9f - 0.1f * float(i % 5), 1.f};
    // 16 of the 400 cast shadows.
    mesh.castShadow = i % 25 == 0;
  }
  platform::GameObject& eye = place(s, "Camera", {1.5f, 4.f, 8.f}, {1, 1, 1});
  eye.transform().setLocalEulerAngles({-8.f, 0.f, 0.f});
  eye.addComponent<platform::Camera>();
  // Pitched -90 degrees from a height of 80, this camera looks straight down on the street.
  platform::GameObject& map = place(s, "Minimap", {0, 80, -20}, {1, 1, 1});
  map.transform().setLocalEulerAngles({-90.f, 0.f, 0.f});
  auto& mapCamera = map.addComponent<platform::Camera>();
  mapCamera.overlay = true;
  mapCamera.orthographic = true;
  mapCamera.depth = 1.f;
  mapCamera.viewportOrigin = {0.78f, 0.62f, 0.f};
  mapCamera.viewportSize = {0.2f, 0.25f, 0.f};

  platform::GameObject& canvas = s.createObject("Canvas");
  canvas.addComponent<platform::UIRect>().stretch = true;
  // Makes a child of the canvas with a rect and an image, and returns it so that each call can
  // chain the one component that differs.
  const auto widget = [&](const char* name, platform::Vec3 anchor, platform::Vec3 size, const char* sprite) {
    platform::GameObject& w = s.createObject(name, &canvas.transform());
    auto& rect = w.addComponent<platform::UIRect>();
    rect.anchor = anchor;
    rect.size = size;
    w.addComponent<platform::Image>().sprite.name = sprite;
    return &w;
  };
  widget("Cash", {0.1f, 0.93f, 0}, {220, 60, 0}, "panel")->addComponent<platform::TextLabel>().text = "1,250";
  widget("Pause", {0.95f, 0.92f, 0}, {72, 68, 0}, "button")->addComponent<platform::Button>();
  widget("Wheel", {0.12f, 0.2f, 0}, {230, 230, 0}, "wheel")->addComponent<platform::SteeringWheel>();
  widget("Gas", {0.93f, 0.18f, 0}, {120, 170, 0}, "gas")->addComponent<platform::HoldButton>().action = "gas";
  widget("Brake", {0.81f, 0.14f, 0}, {130, 130, 0}, "brake")->addComponent<platform::HoldButton>().action = "brake";
  widget("Hint", {0.5f, 0.08f, 0}, {360, 44, 0}, "")->addComponent<platform::TextLabel>().text = "Park in the green bay";
}

// Arguments: 0 the sandbox (or the presentation test scene), 1 the main menu, 2 the street,
// 3 the level scene.
void BM_PresentFrame(benchmark::State& state) {
  Stage& s = stage();
  if (!s.ready) {
    state.SkipWithError(("no offscreen picture: " + s.error).c_str());
    return;
  }
  // The library may call this function several times per argument while it settles the iteration
  // count, so each call starts from a cleared engine and loads its scene again.
  Engine::instance().reset();
  std::string error;
  const int which = int(state.range(0));
  const std::string sandbox = fs::exists(assetFolder() / "scenes" / "sandbox.json") ? "sandbox" : "present_test";
  const std::string shipped = which == 0 ? sandbox : which == 1 ? "MainMenu" : "gameplay";
  if (which == 2) {
    buildStreet();
  } else if (!loadShipped(shipped, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // With argument 2 the name in shipped falls through to "gameplay", though no file is loaded, so
  // the label is chosen separately.
  state.SetLabel(which == 2 ? "street" : shipped);
  for (int i = 0; i < 3; ++i) Engine::instance().runFrame(1.0 / 60.0);  // Start, then a settled frame

  platform::Scene& scene = *Engine::instance().scene();
  app::Presenter& presenter = *s.offscreen.presenter();
  const platform::render::Viewport screen = s.offscreen.window()->fullViewport();
  presenter.draw(scene, screen, nullptr, s.adsView.get());  // compiles shader variants, fills caches
  // Waits for the warm-up draw, whose work would otherwise spill into the first timed iteration.
  glFinish();
  // No engine frame runs in here, so the same unchanging scene is drawn each time and game logic
  // stays out of the figure.
  for (auto _ : state) {
    presenter.draw(scene, screen, nullptr, s.adsView.get());
    glFinish();
  }
  const app::PresentStats& stats = presenter.stats();
  state.counters["meshes"] = stats.scene.meshes;
  state.counters["passes"] = stats.scene.passes;
  state.counters["draws_3d"] = stats.scene.drawCalls;
  state.counters["triangles_3d"] = stats.scene.triangles;
  state.counters["draws_ui"] = stats.uiDrawCalls;
  state.counters["widgets"] = stats.widgets;
  Engine::instance().reset();
}
// Wall time is what counts: a software renderer works on threads of its own, which the main
// thread's CPU time would miss.
BENCHMARK(BM_PresentFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
