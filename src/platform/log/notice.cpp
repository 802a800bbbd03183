#include "platform/log/notice.h"

#include <mutex>

namespace platform::notice {
namespace {

// A background load may fail and post, so the notice is guarded like the log.
std::mutex noticeMutex;
std::string shown;
double shownFor = 0.0;

}  // namespace

void post(std::string_view text) {
  std::lock_guard lock(noticeMutex);
  shown = text;
  shownFor = 0.0;
}

std::string current() {
  std::lock_guard lock(noticeMutex);
  return shown;
}

void age(double realSeconds) {
  std::lock_guard lock(noticeMutex);
  if (shown.empty()) return;
  shownFor += realSeconds;
  if (shownFor >= kSecondsShown) shown.clear();
}

void clear() {
  std::lock_guard lock(noticeMutex);
  shown.clear();
  shownFor = 0.0;
}

}  // namespace platform::notice
