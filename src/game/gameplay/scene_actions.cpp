/*
 * Gives gameplay code null-tolerant helpers, so callers can pass scene references without checking
 * them first.
 */
#include "game/gameplay/scene_actions.h"

#include <string>

#include "game/core/progress.h"
#include "platform/audio/audio.h"
#include "platform/log/log.h"

namespace game {

void show(platform::GameObject* object) {
  if (object) object->setActive(true);
}

void hide(platform::GameObject* object) {
  if (object) object->setActive(false);
}

void play(platform::SoundSource* sound) {
  if (sound) sound->play();
}

void restoreStoredVolume() { platform::AudioListener::setVolume(storedVolume(platform::services().settings())); }

platform::Transform* elementAt(const std::vector<platform::Transform*>& list, int index, std::string_view listName) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one. With three elements, 0 to 2 are valid and 3 is logged.
  if (index >= 0 && index < static_cast<int>(list.size())) return list[static_cast<std::size_t>(index)];
  platform::debugLog(std::string(listName) + " has no element " + std::to_string(index) +
                     " (it has " + std::to_string(list.size()) + ")");
  return nullptr;
}

}  // namespace game
