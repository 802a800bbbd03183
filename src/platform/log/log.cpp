#include "platform/log/log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// Loading runs on a worker thread and may log, so the list is guarded.
std::mutex logMutex;
std::vector<std::string> pendingLines;
bool echo = true;

}  // namespace

void debugLog(std::string_view line) {
  std::lock_guard lock(logMutex);
  pendingLines.emplace_back(line);
  // Bound the list so that a run nobody drains (the windowed game) does not grow forever.
  if (pendingLines.size() > 10000) pendingLines.erase(pendingLines.begin(), pendingLines.begin() + 5000);
  if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::vector<std::string> takeLogLines() {
  std::lock_guard lock(logMutex);
  std::vector<std::string> lines;
  lines.swap(pendingLines);
  return lines;
}

void setLogEcho(bool echoToStderr) {
  std::lock_guard lock(logMutex);
  echo = echoToStderr;
}

}  // namespace platform
