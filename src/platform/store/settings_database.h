#pragma once
// One SQLite connection to a settings file, checked on open, with the two statements the store
// runs on it prepared once. It reports failures; deciding what to do about them is the store's job.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

using SettingValue = std::variant<int, float>;

// What went wrong, as SQLite put it; code is SQLite's primary result code.
struct DatabaseError {
  int code = 0;
  std::string message;

  // The file's content is bad (not SQLite, corrupt pages): it has to be moved aside.
  bool isDamage() const;
  // Another connection holds a lock: the file is fine, only busy.
  bool isBusy() const;
};

class SettingsDatabase;

struct OpenedDatabase {
  std::unique_ptr<SettingsDatabase> database;  // null when opening failed
  DatabaseError error;                         // why, when it failed
};

struct ReadResult {
  std::optional<SettingValue> value;  // nullopt when the key is absent or the read failed
  std::optional<DatabaseError> error;
};

class SettingsDatabase {
 public:
  // Opens or creates the file and accepts it only when it passes SQLite's integrity check and
  // holds this game's settings table (or nothing yet, in which case the table is made).
  static OpenedDatabase open(const std::filesystem::path& file);
  // The last resort when no file can be made: same table, gone when the game quits.
  static OpenedDatabase openInMemory();

  ~SettingsDatabase();
  SettingsDatabase(const SettingsDatabase&) = delete;
  SettingsDatabase& operator=(const SettingsDatabase&) = delete;

  ReadResult read(std::string_view key);
  // Commits before returning: autocommit, synchronous=FULL.
  std::optional<DatabaseError> write(std::string_view key, SettingValue value);

  // True when the file this connection has open is no longer the one at its path (deleted or
  // renamed under us). SQLite in WAL mode would keep writing into the orphaned file unnoticed.
  bool fileHasMoved() const;

  // For a file about to be moved aside: closing then leaves it and its -wal exactly as found,
  // instead of checkpointing the log into a damaged file and deleting the log.
  void leaveFilesAsTheyAreOnClose(bool leave = true);

 private:
  explicit SettingsDatabase(sqlite3* connection);
  static OpenedDatabase openLocation(const std::string& location);
  std::optional<DatabaseError> prepareForUse();
  std::optional<DatabaseError> checkIntegrity();
  std::optional<DatabaseError> checkOrCreateSchema();
  std::optional<DatabaseError> prepareStatements();

  sqlite3* connection_ = nullptr;
  sqlite3_stmt* readStatement_ = nullptr;
  sqlite3_stmt* writeStatement_ = nullptr;
};

}  // namespace platform
