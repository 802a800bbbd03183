/*
 * Gives drawing tests a small offscreen window, a scene to fill and a way to read colours back
 * from the pixels. The window is opened once and shared, while each test gets its own world and
 * scene. A test places meshes and cameras by name, draws, then samples the frame by fractions of
 * its size and judges the colour with loose predicates instead of exact values.
 */
#pragma once
// One offscreen window shared by the drawing tests of this folder, and a scene built in code
// with the render components and widgets registered.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/scene_components.h"
#include "platform/render/window.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"
#include "support/world.h"

namespace present_testing {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct Pixel {
  int r = 0, g = 0, b = 0;
};

// The lambda runs on the first call only, so a failed open is not tried again and later callers
// get the same null and reason. The static pointer keeps ownership, so callers must not delete the
// window.
inline platform::render::Window* sharedWindow(std::string& whyNot) {
  static std::string error;
  static std::unique_ptr<platform::render::Window> window = [] {
    platform::render::WindowSettings settings;
    settings.offscreen = true;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.multisamples = 0;
    return platform::render::Window::open(settings, error);
  }();
  whyNot = error;
  return window.get();
}

class PresentSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Registry& registry = platform::Registry::instance();
    platform::registerRenderComponentTypes(registry);
    platform::registerWidgetTypes(registry);
    platform::registerControlTypes(registry);
    scene = &world.emptyScene("present");
  }

  // Skips the test when there is no GL context here at all.
  platform::render::Window* window() {
    std::string whyNot;
    platform::render::Window* w = sharedWindow(whyNot);
    // ADD_FAILURE does not leave the function, so the caller still receives null and has to check
    // for it.
    if (!w) ADD_FAILURE() << "no offscreen GL context: " << whyNot;
    return w;
  }

  // Returns the renderer so that a test can go on to set such things as unlit or castShadow.
  platform::MeshRenderer& mesh(const std::string& name, const char* kind, platform::Vec3 position,
                               platform::Vec3 scale, platform::Color colour) {
    platform::GameObject& object = scene->createObject(name);
    object.transform().setLocalPosition(position);
    object.transform().setLocalScale(scale);
    auto& renderer = object.addComponent<platform::MeshRenderer>();
    renderer.mesh = kind;
    renderer.color = colour;
    return renderer;
  }
  platform::Camera& camera(const std::string& name, platform::Vec3 position, platform::Vec3 euler, float depth) {
    platform::GameObject& object = scene->createObject(name);
    object.transform().setLocalPosition(position);
    object.transform().setLocalEulerAngles(euler);
    auto& cam = object.addComponent<platform::Camera>();
    cam.depth = depth;
    return cam;
  }

  // Fractions run from the top-left, with four bytes a pixel: (0.5, 0.5) is x 160, y 90, byte
  // 115840. Both must stay below 1, since fx = 1 lands on the next row and fy = 1 past the end.
  static Pixel at(const std::vector<std::uint8_t>& rgba, float fx, float fy) {
    const int x = int(fx * kWidth);
    const int y = int(fy * kHeight);
    const std::size_t i = (std::size_t(y) * kWidth + std::size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }

  testing_support::World world;
  platform::Scene* scene = nullptr;
};

inline bool redDominant(Pixel p) { return p.r > p.g + 80 && p.r > p.b + 80; }
inline bool blueDominant(Pixel p) { return p.b > p.r + 80 && p.b > p.g + 40; }
inline bool skyLike(Pixel p) { return p.b > p.r + 15 && p.b > 150; }

}  // namespace present_testing
