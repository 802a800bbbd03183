#pragma once
// The keys the settings store writes, in the order it writes them. The game promises an
// order where two writes make one change (a win unlocks first, then pays), so that a game
// killed between them loses the smaller part; the store's own API cannot show that order.
#include <string>
#include <vector>

namespace gameplay_testing {

// Keys written since the last call, oldest first.
std::vector<std::string> takeSettingsWrites();

}  // namespace gameplay_testing
