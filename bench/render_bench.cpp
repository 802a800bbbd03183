// links: sd_render
// A frame at 1280x720 offscreen (Mesa's software renderer here): ~300 submissions of
// mixed meshes with blob shadows, a minimap pass, and a HUD of panels, buttons and text.
// glFinish ends each frame so the time is the drawing, not just handing it over.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/renderer.h"
#include "platform/render/ui_draw.h"
#include "platform/render/window.h"

namespace {

using namespace platform::render;

struct Submission {
  MeshKind mesh;
  glm::mat4 model;
  glm::vec4 colour;
};

struct Stage {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiDraw> ui;
  std::vector<Submission> scene;
  std::string error;
};

// A street's worth of things: ground, road, buildings, cars, cones and trees, some of
// them behind the camera so culling has work.
std::vector<Submission> streetOf(int count) {
  std::vector<Submission> scene;
  scene.push_back({MeshKind::Plane, glm::scale(glm::mat4(1.0f), {300, 1, 300}), {0.5f, 0.75f, 0.4f, 1}});
  scene.push_back({MeshKind::Plane, glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.01f, 0}), {10, 1, 300}),
                   {0.35f, 0.36f, 0.4f, 1}});
  const MeshKind kinds[] = {MeshKind::Box, MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Cone,
                            MeshKind::Capsule};
  for (int i = 0; int(scene.size()) < count; ++i) {
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    const glm::vec3 position(side * (4.0f + float(i % 7)), 1.0f + float(i % 3), 20.0f - float(i) * 1.3f);
    const glm::vec3 size(1.0f + float(i % 4), 1.0f + float(i % 5), 1.0f + float(i % 3));
    const glm::vec4 colour(0.4f + 0.1f * float(i % 6), 0.5f, 0.9f - 0.1f * float(i % 5), 1.0f);
    scene.push_back({kinds[i % 6], glm::scale(glm::translate(glm::mat4(1.0f), position), size), colour});
  }
  return scene;
}

Stage& stageWith(int samples) {
  static std::unique_ptr<Stage> stages[2];
  std::unique_ptr<Stage>& stage = stages[samples > 0 ? 1 : 0];
  if (stage) return *stage;
  for (auto& other : stages) other.reset();  // one window at a time
  stage = std::make_unique<Stage>();
  WindowSettings settings;
  settings.offscreen = true;
  settings.multisamples = samples;
  stage->window = Window::open(settings, stage->error);
  if (stage->window) stage->renderer = Renderer::create(stage->error);
  if (stage->renderer) stage->ui = UiDraw::create(UiFonts{}, stage->error);
  stage->scene = streetOf(300);
  return *stage;
}

void drawHud(UiDraw& ui, float width, float height) {
  ui.begin({0, 0, int(width), int(height)});
  ui.drawSprite("panel", {20, 18, 230, 64});
  ui.drawSprite("coin", {32, 28, 44, 44});
  ui.drawText("1,250", {88, 50}, 30, {0.16f, 0.19f, 0.27f, 1}, TextAlign::Left, FontWeight::Bold);
  ui.drawSprite("button", {width - 92, 18, 72, 68}, {1.0f, 0.6f, 0.2f, 1});
  ui.drawSprite("pause", {width - 74, 34, 36, 36});
  ui.drawSprite("wheel", {36, height - 226, 190, 190}, glm::vec4(1.0f), 18.0f);
  ui.drawSprite("brake", {width - 300, height - 170, 130, 130});
  ui.drawSprite("gas", {width - 150, height - 200, 120, 170});
  ui.fillRoundedRect({width / 2 - 150, height - 70, 300, 44}, 22, {0.1f, 0.12f, 0.2f, 0.55f});
  ui.drawText("Park in the green bay", {width / 2, height - 48}, 20, glm::vec4(1.0f), TextAlign::Center, FontWeight::Bold);
  ui.drawText("Time 01:24   Speed 42 km/h", {width / 2, 30}, 22, glm::vec4(1.0f), TextAlign::Top);
  ui.end();
}

void drawFrame(Stage& s, bool withUi) {
  const Viewport full = s.window->fullViewport();
  s.renderer->beginFrame(full);
  s.renderer->setCamera(Camera::lookingAt({1.5f, 4.0f, 8.0f}, {0.0f, 1.0f, -20.0f}));
  for (const Submission& item : s.scene) s.renderer->submit(item.mesh, item.model, item.colour);
  for (int car = 0; car < 8; ++car) s.renderer->submitBlobShadow({car % 2 ? 2.0f : -2.0f, 0, -float(car) * 12}, 2.5f, 0.5f);
  s.renderer->endFrame();
  if (!withUi) return;
  PassOptions map;
  map.drawSky = false;
  map.fog = false;
  map.clearColour = glm::vec4(0.5f, 0.7f, 0.4f, 1);
  s.renderer->beginFrame({full.width - 260, 100, 240, 180}, map);
  Camera top = Camera::lookingAt({0, 80, -20}, {0, 0, -20});
  top.orthographic = true;
  s.renderer->setCamera(top);
  for (const Submission& item : s.scene) s.renderer->submit(item.mesh, item.model, item.colour);
  s.renderer->endFrame();
  drawHud(*s.ui, float(full.width), float(full.height));
}

// Arguments: multisamples (0 or 4), whether the minimap and HUD are drawn.
void BM_Frame(benchmark::State& state) {
  Stage& s = stageWith(int(state.range(0)));
  if (!s.ui) {
    state.SkipWithError(("no GL context: " + s.error).c_str());
    return;
  }
  const bool withUi = state.range(1) != 0;
  drawFrame(s, withUi);  // first frame compiles shader variants and fills the glyph cache
  glFinish();
  for (auto _ : state) {
    drawFrame(s, withUi);
    glFinish();
  }
  // The main pass again on its own, so the figures read are its and not the minimap's.
  drawFrame(s, false);
  state.counters["submitted"] = s.renderer->stats().submitted;
  state.counters["culled"] = s.renderer->stats().culled;
  state.counters["draws_3d"] = s.renderer->drawCount();
  state.counters["triangles"] = s.renderer->triangleCount();
  if (withUi) {
    drawHud(*s.ui, float(s.window->width()), float(s.window->height()));
    state.counters["draws_ui"] = s.ui->drawCount();
  }
  glFinish();
}
BENCHMARK(BM_Frame)->Args({4, 1})->Args({0, 1})->Args({4, 0})->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
