#pragma once
// Small UI scenes built in code for the layout, input and control tests: a fresh engine,
// the widget and control types registered, and helpers to place widgets in reference pixels.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/core.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets.h"
#include "support/world.h"

namespace ui_testing {

using platform::GameObject;
using platform::Vec3;

// Counts the calls its operation receives: a button's or a slider's listener.
class Counter : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<Counter>& type) { type.operation("bump", &Counter::bump); }
  void bump() { ++calls; }
  int calls = 0;
};

class UiSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Registry& registry = platform::Registry::instance();
    platform::registerWidgetTypes(registry);
    platform::registerControlTypes(registry);
    registry.add<Counter>("Counter");
    platform::PlayerInput::clear();
    platform::ControlSchemes::select(platform::ControlScheme::Wheel);
    scene = &world.emptyScene("ui");
    fit = platform::ui::CanvasFit::forWindow(1280.0f, 720.0f);
  }
  void TearDown() override {
    platform::PlayerInput::clear();
    platform::ControlSchemes::select(platform::ControlScheme::Wheel);
    platform::DeviceTilt::setLeanDegrees(0.0f);
  }

  // A widget of `size` whose pivot (default its centre) sits at `offset` from `anchor`.
  GameObject& widget(const std::string& name, Vec3 anchor, Vec3 size, Vec3 offset = Vec3(0.0f),
                     GameObject* parent = nullptr, Vec3 pivot = Vec3(0.5f, 0.5f, 0.0f)) {
    GameObject& object = scene->createObject(name, parent ? &parent->transform() : nullptr);
    auto& rect = object.addComponent<platform::UIRect>();
    rect.anchor = anchor;
    rect.size = size;
    rect.offset = offset;
    rect.pivot = pivot;
    return object;
  }
  GameObject& stretched(const std::string& name, GameObject* parent = nullptr) {
    GameObject& object = scene->createObject(name, parent ? &parent->transform() : nullptr);
    object.addComponent<platform::UIRect>().stretch = true;
    return object;
  }
  platform::Button& button(const std::string& name, Vec3 referenceCentre, Vec3 size, GameObject* parent = nullptr) {
    GameObject& object = widget(name, Vec3(0.0f), size, referenceCentre, parent);
    object.addComponent<platform::Image>().sprite.name = "button";
    return object.addComponent<platform::Button>();
  }

  void build() { layout.build(*scene, fit); }
  // A finger event at a point in reference pixels (y up from the bottom-left).
  void finger(platform::ui::PointerPhase phase, glm::vec2 reference, int id = 0) {
    build();
    input.handle(layout, {phase, id, fit.toWindow(reference)});
  }
  void down(glm::vec2 at, int id = 0) { finger(platform::ui::PointerPhase::Down, at, id); }
  void move(glm::vec2 at, int id = 0) { finger(platform::ui::PointerPhase::Move, at, id); }
  void up(glm::vec2 at, int id = 0) { finger(platform::ui::PointerPhase::Up, at, id); }
  void tapAt(glm::vec2 at, int id = 0) {
    down(at, id);
    up(at, id);
  }

  testing_support::World world;
  platform::Scene* scene = nullptr;
  platform::ui::CanvasFit fit;
  platform::ui::UiLayout layout;
  platform::ui::UiInput input;
};

}  // namespace ui_testing
