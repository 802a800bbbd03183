#pragma once
// The settings store: integer and float values by key, kept in an SQLite file in the player's
// data folder. Every write is committed on its own (or with the others of a commitTogether), so
// a write that returned survives the game being killed at any moment. A bad file never stops
// the game: a damaged one is moved aside (kept, never deleted), named once in the debug log, and
// a fresh store starts in its place; a good one that cannot be written is read and left as it
// is; when no file can be made at all, the store lives in memory until the game quits. Main
// thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

namespace platform {

class SettingsStore {
 public:
  // Opens or creates the store file (creating parent folders). Never throws and never crashes on
  // a bad file: a file that SQLite reports corrupt or not a database, that fails the integrity
  // check or holds another program's tables is moved aside (renamed beside itself as
  // "<file>.damaged-<UTC yyyymmdd-hhmmss>", with any -wal/-shm/-journal companions; kept, never
  // deleted), ONE log line names the file and where it went and why, and a fresh store starts
  // at the original path. A good file that cannot be written (read-only file or folder, full
  // disk) is read into memory and never touched: one log line says why changes will not be
  // saved, and the game plays on with what it held. If no file can be made at all, the store
  // falls back to empty memory and logs that once; it keeps working.
  explicit SettingsStore(std::filesystem::path file);
  // A store in memory only, starting empty: the engine's stand-in until the program opens
  // the player's file, and tests'.
  struct InMemory {};
  explicit SettingsStore(InMemory);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool has(std::string_view key) const;
  // An absent key reads the fallback; the game relies on absent integers reading 0. An integer
  // key read as a float gives the integer converted; a float key read as an integer gives the
  // fallback.
  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.f) const;
  // A key holds one value of one kind: writing replaces both the value and its kind. A write
  // that fails is logged (a full disk once, until a write works again) and the game goes on.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);

  // The writes `writes` makes are committed together, in the order it makes them: a game killed
  // or a disk filling on the way leaves all of them stored or none. Reads inside see them.
  void commitTogether(const std::function<void()>& writes);

  // For the console's `prefs KEY`: the stored value whatever its kind, nullopt when absent.
  std::optional<std::variant<int, float>> get(std::string_view key) const;

  const std::filesystem::path& file() const;
  // True when this open found the file damaged and moved it aside.
  bool startedFresh() const;
  // False while changes reach no file: the store lives in memory (the file cannot be written
  // or made) or the disk was full at the last write. What the game shows the player about it.
  bool savesChanges() const;

 private:
  // A read can find the file damaged and replace it, so even const calls change what lies
  // behind this pointer.
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
