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

// Process-wide services. The engine starts with a stand-in for each (no adverts, a headless
// device, a settings store in memory, silent audio), and the program puts the backends it
// picks in their place (window or headless, house adverts or none). So a service is always
// there and its accessor returns it; no caller checks for null. Each accessor is defined by
// its service's own library, beside the stand-in.
class Services {
 public:
  AdService& ads() const;
  DeviceService& device() const;
  SettingsStore& settings() const;
  audio::AudioBackend& audio() const;

  // The program's backends; they must outlive their use. Null puts the stand-in back.
  void setAds(AdService* ads) { ads_ = ads; }
  void setDevice(DeviceService* device) { device_ = device; }
  void setSettings(SettingsStore* settings) { settings_ = settings; }
  void setAudio(audio::AudioBackend* audio) { audio_ = audio; }
  // Every stand-in back (tests that build several worlds in one process).
  void reset() { *this = Services{}; }

 private:
  AdService* ads_ = nullptr;
  DeviceService* device_ = nullptr;
  SettingsStore* settings_ = nullptr;
  audio::AudioBackend* audio_ = nullptr;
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
