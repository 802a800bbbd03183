#pragma once
// A timeline of what a cutscene did: after every frame it notes each watched object shown
// or hidden, behaviour switched on or off, animator flag set, sound started or silenced,
// and the time scale, as "seconds what", seconds counted from a chosen start. A test
// compares it with the steps it expects, so one table row states a whole sequence.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/motion/animator.h"

namespace career_testing {

// One expected step: seconds from the start, what happened.
struct Event {
  double at;
  std::string what;
};

// "12.30 cameras[1] hidden": two decimals, as every wait of the missions is a whole
// number of 0.02 s frames.
inline std::string secondsText(double at) {
  char time[32];
  std::snprintf(time, sizeof time, "%.2f", at + 1e-9);
  return time;
}

inline std::string eventText(double at, const std::string& what) { return secondsText(at) + " " + what; }

inline std::vector<std::string> eventTexts(std::vector<Event> events) {
  std::vector<std::string> texts;
  for (const Event& event : events) texts.push_back(eventText(event.at, event.what));
  // Within one frame the order of the actions is not observable here.
  std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return std::stod(a) < std::stod(b) || (std::stod(a) == std::stod(b) && a < b);
  });
  return texts;
}

class Timeline {
 public:
  void watchObject(const std::string& name, const platform::GameObject* object) {
    watch(name, [object] { return std::string(object->activeSelf() ? "shown" : "hidden"); });
  }
  void watchBehaviour(const std::string& name, const platform::Behaviour* behaviour) {
    watch(name, [behaviour] { return std::string(behaviour->enabled() ? "on" : "off"); });
  }
  void watchSound(const std::string& name, const platform::SoundSource* sound) {
    sounds_.push_back({name, sound, sound->plays(), sound->isPlaying()});
  }
  void watchAnimator(const std::string& name, const platform::Animator* animator) {
    animators_.push_back({name, animator, {}});
  }
  void watch(const std::string& name, std::function<std::string()> read) {
    probes_.push_back({name, std::move(read), std::string()});
    probes_.back().last = probes_.back().read();
  }

  // Forgets what it noted; times from now on count from `start` (scaled game time).
  void restart(double start) {
    events_.clear();
    start_ = start;
  }

  // Notes what changed since the last look.
  void look(double now) {
    const double at = now - start_;
    for (Probe& probe : probes_) {
      std::string value = probe.read();
      if (value != probe.last) events_.push_back({at, probe.name + " " + value});
      probe.last = std::move(value);
    }
    for (SoundProbe& sound : sounds_) {
      if (sound.sound->plays() > sound.plays) events_.push_back({at, sound.name + " played"});
      const bool playing = sound.sound->isPlaying();
      if (sound.playing && !playing) events_.push_back({at, sound.name + " silent"});
      sound.plays = sound.sound->plays();
      sound.playing = playing;
    }
    for (AnimatorProbe& probe : animators_) {
      for (const auto& [flag, value] : probe.animator->flags()) {
        if (value && probe.seen.insert(flag).second) events_.push_back({at, probe.name + " \"" + flag + "\""});
      }
    }
  }

  std::vector<std::string> texts() const { return eventTexts(events_); }
  // Times at which `what` happened, as "12.00".
  std::vector<std::string> timesOf(const std::string& what) const {
    std::vector<std::string> times;
    for (const Event& event : events_) {
      if (event.what == what) times.push_back(secondsText(event.at));
    }
    return times;
  }

 private:
  struct Probe {
    std::string name;
    std::function<std::string()> read;
    std::string last;
  };
  struct SoundProbe {
    std::string name;
    const platform::SoundSource* sound;
    int plays;
    bool playing;
  };
  struct AnimatorProbe {
    std::string name;
    const platform::Animator* animator;
    std::set<std::string> seen;
  };

  std::vector<Probe> probes_;
  std::vector<SoundProbe> sounds_;
  std::vector<AnimatorProbe> animators_;
  std::vector<Event> events_;
  double start_ = 0.0;
};

}  // namespace career_testing
