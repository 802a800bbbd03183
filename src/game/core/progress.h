#pragma once
// Saved progress: the settings keys of the game and the bookkeeping of a won level.
#include <string_view>

namespace platform {
class SettingsStore;
}

namespace game {

// Settings keys, as stored on the player's device.
inline constexpr std::string_view kTotalCashKey = "TotalCash";
inline constexpr std::string_view kCareerProgressKey = "Levels";
inline constexpr std::string_view kParkingProgressKey = "LevelsParking";
inline constexpr std::string_view kProParkingProgressKey = "Proparking";
inline constexpr std::string_view kRacingProgressKey = "Racing";
inline constexpr std::string_view kVolumeKey = "musicvolume";

inline constexpr int kWinReward = 1000;
inline constexpr int kLevelsPerMode = 10;

// Game modes as `MainMenu.ModeNo` holds them.
enum Mode : int { kCareer = 0, kParking = 1, kProParking = 2, kRacing = 3 };

// Career wins pay first and unlock after; the other modes unlock first. Both writes of a win
// are committed together, in this order.
enum class RewardOrder { CashFirst, UnlockFirst };

// A won level: "TotalCash" grows by 1000 (also on a replay), and the mode's progress
// counter grows by exactly one when the won level's index is not below it; both or neither.
void recordWin(platform::SettingsStore& store, std::string_view progressKey, int levelIndex,
               RewardOrder order = RewardOrder::UnlockFirst);

// value + amount, held at the int's bounds instead of wrapping.
int saturatingAdd(int value, int amount);

// The stored volume, 1 when none was ever stored.
float storedVolume(const platform::SettingsStore& store);

}  // namespace game
