#pragma once
// The game's log: one line at a time, into an in-memory list that the console's `log` command
// drains and into the log file of the data folder. Debug lines reach the terminal only when
// asked for (`--verbose`); warnings and errors always go to standard error as well, so a
// player's terminal shows only what went wrong. Every service and behaviour logs through here.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

void debugLog(std::string_view line);
// Something went wrong that the player or a packager should hear of: logged like a debug line
// and written to standard error whatever the echo setting.
void warnLog(std::string_view line);

// Lines logged since the last call, oldest first.
std::vector<std::string> takeLogLines();

// Debug lines to standard error as well (`--verbose`); tests keep it off for quiet output.
void setLogEcho(bool echoToStderr);
bool logEchoes();

// Every line from now on is appended to this file too (the file is started afresh); false when
// it cannot be written, and the log goes on without it. An empty path stops writing a file.
bool setLogFile(const std::filesystem::path& file);

// While alive, what libraries write straight to standard error (probing for a sound card or a
// display) goes nowhere, unless debug lines echo to the terminal. Our own warnings written
// meanwhile still reach it.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int savedStderr_ = -1;
};

}  // namespace platform
