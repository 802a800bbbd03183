#include "platform/log/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>

namespace platform {
namespace {

// Loading runs on a worker thread and may log, so the list is guarded.
std::mutex logMutex;
std::vector<std::string> pendingLines;
bool echo = true;
std::ofstream logFile;
// While a QuietStderr holds standard error, our own warnings go through this copy of it.
int quietedStderr = -1;

void writeStderr(std::string_view line) {
  if (quietedStderr >= 0) {
    std::string text(line);
    text += '\n';
    [[maybe_unused]] const ssize_t written = ::write(quietedStderr, text.data(), text.size());
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void append(std::string_view line, bool toStderr) {
  std::lock_guard lock(logMutex);
  pendingLines.emplace_back(line);
  // Bound the list so that a run nobody drains (the windowed game) does not grow forever.
  if (pendingLines.size() > 10000) pendingLines.erase(pendingLines.begin(), pendingLines.begin() + 5000);
  if (logFile.is_open()) logFile << line << '\n' << std::flush;
  if (toStderr || echo) writeStderr(line);
}

}  // namespace

void debugLog(std::string_view line) { append(line, false); }

void warnLog(std::string_view line) { append(line, true); }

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

bool logEchoes() {
  std::lock_guard lock(logMutex);
  return echo;
}

bool setLogFile(const std::filesystem::path& file) {
  std::lock_guard lock(logMutex);
  logFile.close();
  logFile.clear();
  if (file.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  logFile.open(file, std::ios::out | std::ios::trunc);
  return logFile.is_open();
}

QuietStderr::QuietStderr() {
  std::lock_guard lock(logMutex);
  if (echo || quietedStderr >= 0) return;
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;
  std::fflush(stderr);
  savedStderr_ = ::dup(STDERR_FILENO);
  if (savedStderr_ >= 0) ::dup2(nowhere, STDERR_FILENO);
  ::close(nowhere);
  quietedStderr = savedStderr_;
}

QuietStderr::~QuietStderr() {
  std::lock_guard lock(logMutex);
  if (savedStderr_ < 0) return;
  std::fflush(stderr);
  ::dup2(savedStderr_, STDERR_FILENO);
  ::close(savedStderr_);
  quietedStderr = -1;
}

}  // namespace platform
