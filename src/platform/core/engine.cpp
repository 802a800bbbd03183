#include "platform/core/engine.h"

#include "platform/core/random.h"

namespace platform {
namespace {

// A long stall (a debugger, a slow disk) must not make the next frame simulate minutes.
constexpr int kMaxFixedStepsPerFrame = 50;

}  // namespace

Engine& Engine::instance() {
  static Engine engine;
  return engine;
}

void Engine::runFrame(double frameSeconds) {
  Time::beginFrame(frameSeconds);
  if (pollInput_) pollInput_();                            // 1. input
  Scene* scene = scenes_.current();
  if (scene) runFixedSteps();                              // 2. fixed steps
  if (scene) scene->runStartAndUpdate();                   // 3. Start, Update
  Scheduler::instance().runDue();                          // 4. sequences, delayed calls
  if (scene) scene->runLateUpdate();                       // 5. LateUpdate
  if (scene && draw_) draw_(*scene);                       // 6. draw
  if (scene) scene->purgeDestroyed();
  scenes_.applyPending();                                  // 7. scene change
}

void Engine::runFixedSteps() {
  if (Time::timeScale() <= 0.f) return;
  fixedAccumulator_ += Time::deltaTimeExact();
  int steps = 0;
  // The tolerance keeps 0.02 + rounding from skipping a step that is due.
  while (fixedAccumulator_ + 1e-9 >= kFixedStepSeconds && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= kFixedStepSeconds;
    ++steps;
    Scene* scene = scenes_.current();
    scene->runFixedUpdate();
    scene->runSystemsFixedStep();
  }
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0.0;
}

void Engine::reset() {
  scenes_.unload();
  Scheduler::instance().cancelAll();
  Time::reset();
  Random::seed(1);
  fixedAccumulator_ = 0.0;
  quitRequested_ = false;
  pollInput_ = nullptr;
  draw_ = nullptr;
}

}  // namespace platform
