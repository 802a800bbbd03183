#pragma once
// Moving a damaged store out of the way without losing it: the player's settings may still be
// recoverable from it by hand, so it is renamed beside itself, never deleted.
#include <ctime>
#include <filesystem>
#include <string>

namespace platform {

// "<file>.damaged-<UTC yyyymmdd-hhmmss>".
std::filesystem::path damagedFileName(const std::filesystem::path& file, std::time_t when);

struct MovedAside {
  std::filesystem::path movedTo;
  std::string error;  // empty when the move worked
  bool ok() const { return error.empty(); }
};

// Renames the file and its SQLite companions (-wal, -shm, -journal) to the damaged name, with a
// counter appended when that name is taken. Fails rather than leave a companion behind, since
// SQLite would replay a stale -wal into the fresh store.
MovedAside moveAside(const std::filesystem::path& file);

}  // namespace platform
