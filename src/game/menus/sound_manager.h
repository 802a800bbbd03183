#pragma once
// The volume slider: it starts at the stored volume, and every change of it becomes the
// global volume of all sound (despite the key's name, "musicvolume") and is stored.
#include "platform/core/core.h"

namespace platform {
class Slider;
}

namespace game {

class SoundManager : public platform::Behaviour {
 public:
  static void describe(platform::TypeBuilder<SoundManager>& type);

  // A stored volume is made sure of, then the slider is put there. The slider notifies
  // (and so applies and stores the value) only when that moves it.
  void Start() override;
  // The slider's value-changed listener.
  void ChangeVolume();

 private:
  void Load();
  void Save();

  platform::Slider* volumeslider = nullptr;
};

}  // namespace game
