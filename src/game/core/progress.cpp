#include "game/core/progress.h"

#include <algorithm>
#include <limits>

#include "platform/store/store.h"

namespace game {
namespace {

// Saturates at the store's largest integer: a rich player keeps the most cash there is rather
// than wrapping round to a debt.
void addToInt(platform::SettingsStore& store, std::string_view key, int amount) {
  store.setInt(key, saturatingAdd(store.getInt(key), amount));
}

void unlockNext(platform::SettingsStore& store, std::string_view progressKey, int levelIndex) {
  if (levelIndex >= store.getInt(progressKey)) addToInt(store, progressKey, 1);
}

}  // namespace

int saturatingAdd(int value, int amount) {
  long long sum = static_cast<long long>(value) + amount;
  sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  return static_cast<int>(sum);
}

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
