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

  // The file's content is bad (not SQLite, corrupt pages, not this game's settings): it has to
  // be moved aside. Nothing else is: a good file that cannot be written is kept as it is.
  bool isDamage() const;
  // Another connection holds a lock: the file is fine, only busy.
  bool isBusy() const;
  // The disk has no room for what was written.
  bool isFull() const;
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
  // For a good file that cannot be written (read-only, in a read-only folder, on a full disk):
  // its settings, checked as open() checks them, copied into memory. The file is only read.
  static OpenedDatabase openCopyInMemory(const std::filesystem::path& file);

  ~SettingsDatabase();
  SettingsDatabase(const SettingsDatabase&) = delete;
  SettingsDatabase& operator=(const SettingsDatabase&) = delete;

  ReadResult read(std::string_view key);
  // Commits before returning (synchronous=FULL), unless a transaction is open.
  std::optional<DatabaseError> write(std::string_view key, SettingValue value);

  // Writes between these commit together or not at all.
  std::optional<DatabaseError> beginTransaction();
  std::optional<DatabaseError> commitTransaction();
  void rollBackTransaction();

  // True when the file this connection has open is no longer the one at its path (deleted or
  // renamed under us). SQLite in WAL mode would keep writing into the orphaned file unnoticed.
  bool fileHasMoved() const;

  // For a file about to be moved aside: closing then leaves it and its -wal exactly as found,
  // instead of checkpointing the log into a damaged file and deleting the log.
  void leaveFilesAsTheyAreOnClose(bool leave = true);

 private:
  explicit SettingsDatabase(sqlite3* connection);
  static OpenedDatabase openLocation(const std::string& location);
  // Opens `file` read-only to copy from: as SQLite shares a file, or, where it cannot, as a
  // file that nothing changes (which ignores any -wal beside it).
  static OpenedDatabase openSource(const std::filesystem::path& file, bool unchanging);
  static OpenedDatabase copyIntoMemory(SettingsDatabase& source);
  std::optional<DatabaseError> prepareForUse();
  std::optional<DatabaseError> checkIntegrity();
  // A file with nothing in it yet gets the table only when `create`.
  std::optional<DatabaseError> checkOrCreateSchema(bool create);
  std::optional<DatabaseError> prepareStatements();

  sqlite3* connection_ = nullptr;
  sqlite3_stmt* readStatement_ = nullptr;
  sqlite3_stmt* writeStatement_ = nullptr;
};

}  // namespace platform
