/*
 * Plays a clip at start or after a delay, then either repeats it or removes itself. Start sets the
 * countdown that Update runs down, and a play in Update needs both waitTime passed and the
 * countdown at zero or below.
 */
#include "game/props/sound_play_time.h"

#include "platform/log/log.h"

namespace game {

void SoundPlayTime::describe(platform::TypeBuilder<SoundPlayTime>& type) {
  type.field("playOnAwake", &SoundPlayTime::playOnAwake)
      .field("loopCheck", &SoundPlayTime::loopCheck)
      .property<float>("timer", [](const SoundPlayTime& s) { return s.timer; })
      .field("waitTime", &SoundPlayTime::waitTime)
      .property<float>("loopTime", [](const SoundPlayTime& s) { return s.loopTime; })
      .field("loopWaitTime", &SoundPlayTime::loopWaitTime)
      .property<bool>("flag", [](const SoundPlayTime& s) { return s.flag; })
      .field("sound01", &SoundPlayTime::sound01)
      .property<platform::SoundSource*>("audioSource", [](const SoundPlayTime& s) { return s.audioSource; });
}

// A one-shot that played at start is done: it removes itself and never plays again.
void SoundPlayTime::Start() {
  loopTime = loopWaitTime;
  audioSource = gameObject().getComponent<platform::SoundSource>();
  if (!audioSource) {
    platform::debugLog("SoundPlayTime at " + gameObject().path() + ": no SoundSource on the object; it stays silent");
    return;
  }
  audioSource->playOnAwake = playOnAwake;
  if (!audioSource->playOnAwake) {
    // Nothing has played yet, so only waitTime holds back the first play.
    loopTime = 0.f;
    return;
  }
  playSound();
  if (!loopCheck) removeSelf();
}

void SoundPlayTime::Update() {
  const float delta = platform::Time::deltaTime();
  loopTime -= delta;
  timer += delta;
  // timer is never reset, so waitTime delays only the first play here: without a play at start,
  // waitTime 2 and loopWaitTime 5 give plays at about 2, 7 and 12 s.
  if (timer < waitTime || loopTime > 0.f) return;
  playSound();
  flag = false;
  loopTime = loopWaitTime;
  if (!loopCheck) removeSelf();
}

void SoundPlayTime::playSound() {
  if (!audioSource) return;
  // Set before each play, so a changed sound01 is heard from the next one.
  audioSource->clip = sound01;
  audioSource->play();
}

}  // namespace game
