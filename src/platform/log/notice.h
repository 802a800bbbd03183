#pragma once
// Short messages for the player, shown over whatever is on screen for a few seconds: what went
// wrong that the player should know of ("This page could not be opened"). One shows at a time;
// a new one replaces the last. Any service or behaviour may post one, beside its own log line;
// the window draws the one showing, and ages it with real time.
#include <string>
#include <string_view>

namespace platform::notice {

inline constexpr double kSecondsShown = 4.0;

void post(std::string_view text);
// The notice showing now, empty when none.
std::string current();
// Real time passing (the window's frames); a notice goes after kSecondsShown.
void age(double realSeconds);
void clear();

}  // namespace platform::notice
