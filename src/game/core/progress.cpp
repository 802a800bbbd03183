#include "game/core/progress.h"

#include "platform/store/store.h"

namespace game {
namespace {

void addToInt(platform::SettingsStore& store, std::string_view key, int amount) {
  store.setInt(key, store.getInt(key) + amount);
}

void unlockNext(platform::SettingsStore& store, std::string_view progressKey, int levelIndex) {
  if (levelIndex >= store.getInt(progressKey)) addToInt(store, progressKey, 1);
}

}  // namespace

void recordWin(platform::SettingsStore& store, std::string_view progressKey, int levelIndex, RewardOrder order) {
  // One commit for both: a game killed between them must not keep the unlock and lose the cash.
  store.commitTogether([&] {
    if (order == RewardOrder::CashFirst) {
      addToInt(store, kTotalCashKey, kWinReward);
      unlockNext(store, progressKey, levelIndex);
    } else {
      unlockNext(store, progressKey, levelIndex);
      addToInt(store, kTotalCashKey, kWinReward);
    }
  });
}

float storedVolume(const platform::SettingsStore& store) {
  return store.has(kVolumeKey) ? store.getFloat(kVolumeKey, 1.f) : 1.f;
}

}  // namespace game
