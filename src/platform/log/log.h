#pragma once
// The debug log: one line at a time, to standard error and to an in-memory list that
// the console's `log` command drains. Every service and behaviour logs through here.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

void debugLog(std::string_view line);

// Lines logged since the last call, oldest first.
std::vector<std::string> takeLogLines();

// Tests and headless runs that print results on stdout keep stderr quiet with this.
void setLogEcho(bool echoToStderr);

}  // namespace platform
