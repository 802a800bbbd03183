#pragma once
// A fresh engine for one test: process-wide time, scheduler and scene reset, and a way to
// run frames at a fixed step.
#include <memory>
#include <string>

#include "platform/core/core.h"

namespace testing_support {

inline constexpr double kFrame = 1.0 / 60.0;

class World {
 public:
  World() { platform::Engine::instance().reset(); }
  ~World() { platform::Engine::instance().reset(); }

  platform::Scene& adopt(std::unique_ptr<platform::Scene> scene) {
    platform::Scene& ref = *scene;
    platform::Engine::instance().scenes().adopt(std::move(scene));
    return ref;
  }
  platform::Scene& emptyScene(const std::string& name = "test") {
    return adopt(std::make_unique<platform::Scene>(name));
  }
  void frames(int count, double dt = kFrame) {
    for (int i = 0; i < count; ++i) platform::Engine::instance().runFrame(dt);
  }
  // Runs frames until `seconds` of unscaled time have passed.
  void advance(double seconds, double dt = kFrame) {
    const int count = static_cast<int>(seconds / dt + 0.5);
    frames(count, dt);
  }
  platform::Scene* scene() const { return platform::Engine::instance().scene(); }
};

}  // namespace testing_support
