#pragma once
// The ten race starts, one pattern of six steps (briefing, three countdown displays over
// the intro camera shots, the start signal, the end of the signal). What sets one level's
// start apart from another's is data, kept once in `kRaceStartLevels`.
#include <array>

namespace game {

struct RaceStartLevel {
  // Indices into GameManager.RacemodeCamera, shown in this order; -1 for none (the levels
  // with two shots keep their second one up through the last countdown display).
  std::array<int, 3> cameras;
  bool hidesFollowCamera;  // kivcam hidden from the briefing to the start signal
  // Seconds of scaled time after the briefing, after "3", after "2", after "1", after "GO!".
  std::array<double, 5> waits;
  bool dragZeroAtStart;  // the player's car rolls free from the start signal on
  int releaseStep;       // 4: opponents go with the start signal; 5: when it goes out
};

inline constexpr int kRaceLevels = 10;

// Level 1 first (Level_Selection.Racinglvl 0).
inline constexpr std::array<RaceStartLevel, kRaceLevels> kRaceStartLevels = {{
    {{0, 1, -1}, true, {0.5, 2, 2, 2, 0.5}, false, 5},
    {{2, 3, -1}, true, {2, 3, 2, 1, 1.5}, false, 4},
    {{4, 5, 6}, true, {0.5, 2.5, 3, 5, 1}, true, 4},
    {{7, 8, 9}, false, {0.5, 2.5, 2, 2, 1.5}, false, 4},
    {{10, 11, 12}, false, {0.5, 1.5, 2, 5, 1.5}, false, 4},
    {{13, 14, 15}, false, {0.5, 1.5, 3, 4, 1.5}, true, 4},
    {{16, 17, 18}, false, {0.5, 1.5, 2, 2, 1}, true, 4},
    {{19, 20, 21}, false, {0.5, 2.5, 2, 3, 1.5}, true, 4},
    {{22, 23, 24}, false, {0.5, 1.5, 2, 2, 1.5}, false, 4},
    {{25, 26, 27}, false, {0.5, 1.5, 2, 2, 1.5}, false, 4},
}};

// Countdown displays in GameManager.contdowm: the start signal, then "1", "2", "3".
inline constexpr int kStartSignal = 0;

}  // namespace game
