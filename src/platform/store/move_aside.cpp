/*
 * Renames a damaged file to a free timestamped name beside it, then gives its companions the same
 * new stem. A name counts as free only if neither it nor any companion name exists. The check and
 * the renames are separate steps, so the name is not reserved in between.
 */
#include "platform/store/move_aside.h"

#include <array>
#include <string_view>
#include <system_error>

namespace platform {
namespace {

constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};
// Two damaged files found within one second get -2, -3, ...; past this, something is looping.
constexpr int kMostNamesPerSecond = 100;

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path named = file;
  named += suffix;
  return named;
}

bool isTaken(const std::filesystem::path& path) {
  std::error_code ignored;
  // Looks at the link itself, so a symlink whose target is gone still counts as taken.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

bool isTakenWithCompanions(const std::filesystem::path& path) {
  if (isTaken(path)) return true;
  for (const std::string_view suffix : kCompanionSuffixes) {
    if (isTaken(withSuffix(path, suffix))) return true;
  }
  return false;
}

std::filesystem::path freeDamagedName(const std::filesystem::path& file) {
  const std::filesystem::path base = damagedFileName(file, std::time(nullptr));
  std::filesystem::path candidate = base;
  // Tries the plain name, then -2 to -100. The last candidate is returned even if it is taken, so
  // the caller must check it again.
  for (int counter = 2; isTakenWithCompanions(candidate) && counter <= kMostNamesPerSecond; ++counter) {
    candidate = withSuffix(base, "-" + std::to_string(counter));
  }
  return candidate;
}

std::string renameFailure(const std::filesystem::path& from, const std::filesystem::path& to,
                          const std::error_code& error) {
  return "cannot rename " + from.string() + " to " + to.string() + ": " + error.message();
}

}  // namespace

std::filesystem::path damagedFileName(const std::filesystem::path& file, std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  return withSuffix(file, std::string(".damaged-") + stamp);
}

MovedAside moveAside(const std::filesystem::path& file) {
  MovedAside result;
  result.movedTo = freeDamagedName(file);
  if (isTakenWithCompanions(result.movedTo)) {
    result.error = "every name like " + result.movedTo.string() + " is taken";
    return result;
  }
  std::error_code error;
  // A POSIX rename silently replaces an existing target, hence the check above.
  std::filesystem::rename(file, result.movedTo, error);
  if (error) {
    result.error = renameFailure(file, result.movedTo, error);
    return result;
  }
  for (const std::string_view suffix : kCompanionSuffixes) {
    const std::filesystem::path companion = withSuffix(file, suffix);
    if (!isTaken(companion)) continue;
    // The suffix stays last so SQLite still pairs the files: a.db-wal becomes
    // a.db.damaged-20250102-030405-wal.
    std::filesystem::rename(companion, withSuffix(result.movedTo, suffix), error);
    if (error) {
      // The main file has already moved by now and is not moved back; movedTo still says where it
      // is.
      result.error = renameFailure(companion, withSuffix(result.movedTo, suffix), error);
      return result;
    }
  }
  return result;
}

}  // namespace platform
