#pragma once
// Plays a sound on its object's SoundSource on a schedule: at start (playOnAwake), once
// after waitTime, and with loopCheck again every loopWaitTime after that.
#include "platform/audio/audio.h"
#include "platform/core/core.h"

namespace game {

class SoundPlayTime : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<SoundPlayTime>& type);

  bool playOnAwake = false;
  bool loopCheck = false;

 private:
  float timer = 0.f;  // game seconds since start

 public:
  float waitTime = 1.f;  // no scheduled play before this

 private:
  float loopTime = 0.f;  // counts down to the next scheduled play

 public:
  float loopWaitTime = 0.f;

 private:
  bool flag = false;  // kept from the game's design; cleared on every play, read by nothing

 public:
  platform::SoundClip sound01;

 private:
  platform::SoundSource* audioSource = nullptr;

 public:
  void Start() override;
  void Update() override;

 private:
  void playSound();
};

}  // namespace game
