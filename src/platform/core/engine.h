#pragma once
// The engine: the scenes, the frame, and the services that behaviours reach.
#include <functional>

#include "platform/core/scene.h"

namespace platform {

class AdService;
class DeviceService;
class SettingsStore;
namespace audio {
class AudioBackend;
}

// Process-wide services, picked by the program at start-up (window or headless backends).
struct Services {
  AdService* ads = nullptr;
  DeviceService* device = nullptr;
  SettingsStore* settings = nullptr;
  audio::AudioBackend* audio = nullptr;
};

class Engine {
 public:
  static Engine& instance();

  SceneManager& scenes() { return scenes_; }
  Services& services() { return services_; }
  Scene* scene() const { return scenes_.current(); }

  // Phase 1 and phase 6 of the frame belong to the program's backends.
  void setInputPhase(std::function<void()> poll) { pollInput_ = std::move(poll); }
  void setDrawPhase(std::function<void(Scene&)> draw) { draw_ = std::move(draw); }

  // One whole frame, top to bottom:
  //   1. input;
  //   2. fixed steps of 0.02 s from the scaled frame time (none while the time scale is 0):
  //      FixedUpdate, then the physics step and its contact callbacks;
  //   3. Start (once) then Update of every active, enabled behaviour (also at time scale 0,
  //      with a delta of 0);
  //   4. sequences whose wait is over, then delayed calls whose time has come;
  //   5. LateUpdate (cameras follow here);
  //   6. draw;
  //   7. a requested scene change takes effect.
  void runFrame(double frameSeconds);

  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Back to a process-start state (tests that build several worlds in one process).
  void reset();

 private:
  void runFixedSteps();

  SceneManager scenes_;
  Services services_;
  std::function<void()> pollInput_;
  std::function<void(Scene&)> draw_;
  double fixedAccumulator_ = 0.0;
  bool quitRequested_ = false;
};

inline Services& services() { return Engine::instance().services(); }

}  // namespace platform
