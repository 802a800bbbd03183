/*
 * Keeps the slider, the stored volume and the audio listener in step. Start passes the stored
 * value to the slider; a slider change then reaches ChangeVolume, which sets the listener and
 * saves.
 */
#include "game/menus/sound_manager.h"

#include "game/core/progress.h"
#include "platform/audio/audio.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"

namespace game {

namespace {
constexpr float kFullVolume = 1.f;
}  // namespace

void SoundManager::describe(platform::TypeBuilder<SoundManager>& type) {
  type.field("volumeslider", &SoundManager::volumeslider)
      .operation("ChangeVolume", &SoundManager::ChangeVolume)
      .operation("Load", &SoundManager::Load)
      .operation("Save", &SoundManager::Save);
}

void SoundManager::Start() {
  platform::SettingsStore& store = platform::services().settings();
  // Only a missing key is filled, so a player's stored 0 stays silent instead of returning to full
  // volume.
  if (!store.has(kVolumeKey)) store.setFloat(kVolumeKey, kFullVolume);
  Load();
}

void SoundManager::Load() {
  if (!volumeslider) {
    platform::debugLog("SoundManager on " + gameObject().path() + ": no volume slider wired");
    return;
  }
  // Only the slider is set here; the listener gets its volume in ChangeVolume.
  volumeslider->setValue(storedVolume(platform::services().settings()));
}

void SoundManager::ChangeVolume() {
  if (!volumeslider) return;
  platform::AudioListener::setVolume(volumeslider->value());
  Save();
}

void SoundManager::Save() {
  if (volumeslider) platform::services().settings().setFloat(kVolumeKey, volumeslider->value());
}

}  // namespace game
