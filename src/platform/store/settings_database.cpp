#include "platform/store/settings_database.h"

#include <sqlite3.h>

#include <cctype>
#include <system_error>

namespace platform {
namespace {

// "SDrv" in the header's application id field tells our files from any other SQLite file.
constexpr long long kApplicationId = 1396994678;
constexpr long long kSchemaVersion = 1;
// A second copy of the game may hold the write lock for a moment; wait that long, not forever.
constexpr int kBusyTimeoutMs = 1000;

// The application id and version (kApplicationId, kSchemaVersion spelled out, as pragmas take no
// parameters) are set in the same transaction as the table, so a file that has one has the other. IF NOT EXISTS lets two copies of the game create it at once.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS settings ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind TEXT NOT NULL CHECK (kind IN ('int', 'float')),"
    "  value NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1396994678;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

constexpr const char* kReadValue = "SELECT kind, value FROM settings WHERE key = ?1";
constexpr const char* kWriteValue =
    "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

constexpr std::string_view kIntKind = "int";
constexpr std::string_view kFloatKind = "float";

// SQLite's message for most codes; where its own words hide the cause, the cause.
std::string describe(int extendedCode, const char* message) {
  if (extendedCode == SQLITE_IOERR_SHMSIZE) {
    return std::string(message) + ": no room for SQLite's shared index beside the file (is the disk full?)";
  }
  if ((extendedCode & 0xff) == SQLITE_CANTOPEN) {
    return std::string(message) + ": the file, or the -wal and -shm files SQLite keeps beside it (is the folder "
                                  "read-only?)";
  }
  return message;
}

DatabaseError errorOf(sqlite3* connection) {
  if (connection == nullptr) return {SQLITE_NOMEM, "out of memory"};
  const int extended = sqlite3_extended_errcode(connection);
  return {extended & 0xff, describe(extended, sqlite3_errmsg(connection))};
}

// The log takes one line per event; SQLite's integrity report puts a newline after its header.
std::string onOneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// A file: URI for SQLite, every byte outside the plain path characters escaped.
std::string fileUri(const std::filesystem::path& file, bool unchanging) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  if (unchanging) uri += "?immutable=1";
  return uri;
}

std::optional<DatabaseError> execute(sqlite3* connection, const char* sql) {
  if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return std::nullopt;
  DatabaseError error = errorOf(connection);
  sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
  return error;
}

// The first column of the first row of a fixed query.
struct QueryValue {
  long long number = 0;
  std::string text;
  std::optional<DatabaseError> error;
};

QueryValue queryValue(sqlite3* connection, const char* sql) {
  QueryValue result;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) != SQLITE_OK) {
    result.error = errorOf(connection);
    return result;
  }
  const int stepped = sqlite3_step(statement);
  if (stepped == SQLITE_ROW) {
    result.number = sqlite3_column_int64(statement, 0);
    const unsigned char* text = sqlite3_column_text(statement, 0);
    if (text != nullptr) result.text = reinterpret_cast<const char*>(text);
  } else if (stepped != SQLITE_DONE) {
    result.error = errorOf(connection);
  }
  sqlite3_finalize(statement);
  return result;
}

std::optional<SettingValue> valueInRow(sqlite3_stmt* statement) {
  const unsigned char* kindText = sqlite3_column_text(statement, 0);
  const std::string_view kind = kindText ? reinterpret_cast<const char*>(kindText) : "";
  if (kind == kIntKind) return SettingValue{sqlite3_column_int(statement, 1)};
  if (kind == kFloatKind) return SettingValue{static_cast<float>(sqlite3_column_double(statement, 1))};
  return std::nullopt;
}

// Statements are reused, so each run ends by returning it to its fresh state.
void finishRun(sqlite3_stmt* statement) {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

}  // namespace

bool DatabaseError::isDamage() const { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

bool DatabaseError::isBusy() const { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }

bool DatabaseError::isFull() const { return code == SQLITE_FULL; }

OpenedDatabase SettingsDatabase::open(const std::filesystem::path& file) {
  // A relative path spelled ":memory:" must still name a file.
  const std::filesystem::path location = file.is_relative() ? "." / file : file;
  return openLocation(location.string());
}

OpenedDatabase SettingsDatabase::openInMemory() { return openLocation(":memory:"); }

OpenedDatabase SettingsDatabase::openCopyInMemory(const std::filesystem::path& file) {
  OpenedDatabase shared = openSource(file, false);
  if (shared.database) return copyIntoMemory(*shared.database);
  // Damage seen in a file read as SQLite shares it is real; anything else may only be that
  // SQLite cannot make its shared index beside the file, which the unchanging view needs not.
  if (shared.error.isDamage()) return shared;
  OpenedDatabase unchanging = openSource(file, true);
  if (!unchanging.database) return {nullptr, shared.error};
  return copyIntoMemory(*unchanging.database);
}

OpenedDatabase SettingsDatabase::openSource(const std::filesystem::path& file, bool unchanging) {
  std::error_code ignored;
  const std::string uri = fileUri(std::filesystem::absolute(file, ignored), unchanging);
  sqlite3* connection = nullptr;
  const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  const int opened = sqlite3_open_v2(uri.c_str(), &connection, flags, nullptr);
  std::unique_ptr<SettingsDatabase> database(new SettingsDatabase(connection));
  if (opened != SQLITE_OK) return {nullptr, errorOf(connection)};
  database->leaveFilesAsTheyAreOnClose(true);
  sqlite3_extended_result_codes(connection, 1);
  sqlite3_busy_timeout(connection, kBusyTimeoutMs);
  if (auto error = database->checkIntegrity()) return {nullptr, *error};
  if (auto error = database->checkOrCreateSchema(false)) return {nullptr, *error};
  return {std::move(database), {}};
}

OpenedDatabase SettingsDatabase::copyIntoMemory(SettingsDatabase& source) {
  sqlite3* connection = nullptr;
  const int opened = sqlite3_open_v2(":memory:", &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<SettingsDatabase> database(new SettingsDatabase(connection));
  if (opened != SQLITE_OK) return {nullptr, errorOf(connection)};
  sqlite3_backup* backup = sqlite3_backup_init(connection, "main", source.connection_, "main");
  if (backup == nullptr) return {nullptr, errorOf(connection)};
  const int copied = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (copied != SQLITE_DONE) return {nullptr, {copied & 0xff, describe(copied, sqlite3_errstr(copied))}};
  if (auto error = database->prepareForUse()) return {nullptr, *error};
  return {std::move(database), {}};
}

OpenedDatabase SettingsDatabase::openLocation(const std::string& location) {
  sqlite3* connection = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int opened = sqlite3_open_v2(location.c_str(), &connection, flags, nullptr);
  // SQLite hands back a connection even when opening fails; it must still be closed.
  std::unique_ptr<SettingsDatabase> database(new SettingsDatabase(connection));
  if (opened != SQLITE_OK) return {nullptr, errorOf(connection)};
  if (auto error = database->prepareForUse()) return {nullptr, *error};
  return {std::move(database), {}};
}

SettingsDatabase::SettingsDatabase(sqlite3* connection) : connection_(connection) {}

SettingsDatabase::~SettingsDatabase() {
  sqlite3_finalize(readStatement_);
  sqlite3_finalize(writeStatement_);
  sqlite3_close_v2(connection_);
}

std::optional<DatabaseError> SettingsDatabase::prepareForUse() {
  // Until the file passes every check, closing must not checkpoint its -wal into it and delete
  // the log: a rejected file is moved aside exactly as it was found.
  leaveFilesAsTheyAreOnClose(true);
  sqlite3_extended_result_codes(connection_, 1);
  sqlite3_busy_timeout(connection_, kBusyTimeoutMs);
  if (sqlite3_db_readonly(connection_, "main") == 1) {
    return DatabaseError{SQLITE_READONLY, "the file is read-only"};
  }
  // Only reads until the file is known to be ours: a foreign file is moved aside as it was found.
  if (auto error = checkIntegrity()) return error;
  if (auto error = checkOrCreateSchema(true)) return error;
  if (auto error = prepareStatements()) return error;
  // WAL with FULL syncs the log on every commit: a write that returned is on disk, and a write
  // cut short by a kill is rolled back on the next open. Where WAL is unavailable SQLite stays
  // with its rollback journal, which FULL makes just as safe.
  if (auto error = execute(connection_, "PRAGMA journal_mode = WAL")) return error;
  if (auto error = execute(connection_, "PRAGMA synchronous = FULL")) return error;
  leaveFilesAsTheyAreOnClose(false);
  return std::nullopt;
}

std::optional<DatabaseError> SettingsDatabase::checkIntegrity() {
  const QueryValue verdict = queryValue(connection_, "PRAGMA integrity_check(1)");
  if (verdict.error) return verdict.error;
  if (verdict.text == "ok") return std::nullopt;
  return DatabaseError{SQLITE_CORRUPT, "it fails SQLite's integrity check: " + onOneLine(verdict.text)};
}

std::optional<DatabaseError> SettingsDatabase::checkOrCreateSchema(bool create) {
  const QueryValue applicationId = queryValue(connection_, "PRAGMA application_id");
  if (applicationId.error) return applicationId.error;
  const QueryValue tableCount = queryValue(connection_, "SELECT count(*) FROM sqlite_schema");
  if (tableCount.error) return tableCount.error;

  const bool isEmpty = applicationId.number == 0 && tableCount.number == 0;
  if (isEmpty) return create ? execute(connection_, kCreateSchema) : std::nullopt;
  if (applicationId.number != kApplicationId) {
    return DatabaseError{SQLITE_NOTADB, "it is another program's SQLite file, not this game's settings"};
  }
  const QueryValue version = queryValue(connection_, "PRAGMA user_version");
  if (version.error) return version.error;
  if (version.number != kSchemaVersion) {
    return DatabaseError{SQLITE_NOTADB, "its settings layout is version " + std::to_string(version.number) +
                                           ", this game reads version " + std::to_string(kSchemaVersion)};
  }
  return std::nullopt;
}

std::optional<DatabaseError> SettingsDatabase::prepareStatements() {
  const unsigned int reused = SQLITE_PREPARE_PERSISTENT;
  if (sqlite3_prepare_v3(connection_, kReadValue, -1, reused, &readStatement_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(connection_, kWriteValue, -1, reused, &writeStatement_, nullptr) != SQLITE_OK) {
    return DatabaseError{SQLITE_NOTADB, "its settings table has an unexpected layout (" +
                                           std::string(sqlite3_errmsg(connection_)) + ")"};
  }
  return std::nullopt;
}

ReadResult SettingsDatabase::read(std::string_view key) {
  ReadResult result;
  sqlite3_bind_text(readStatement_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int stepped = sqlite3_step(readStatement_);
  if (stepped == SQLITE_ROW) {
    result.value = valueInRow(readStatement_);
  } else if (stepped != SQLITE_DONE) {
    result.error = errorOf(connection_);
  }
  finishRun(readStatement_);
  return result;
}

std::optional<DatabaseError> SettingsDatabase::write(std::string_view key, SettingValue value) {
  const bool isInt = std::holds_alternative<int>(value);
  const std::string_view kind = isInt ? kIntKind : kFloatKind;
  sqlite3_bind_text(writeStatement_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(writeStatement_, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
  if (isInt) {
    sqlite3_bind_int(writeStatement_, 3, std::get<int>(value));
  } else {
    sqlite3_bind_double(writeStatement_, 3, std::get<float>(value));
  }
  std::optional<DatabaseError> error;
  if (sqlite3_step(writeStatement_) != SQLITE_DONE) error = errorOf(connection_);
  finishRun(writeStatement_);
  return error;
}

std::optional<DatabaseError> SettingsDatabase::beginTransaction() {
  // IMMEDIATE takes the write lock now, so no other copy of the game can slip in between.
  return execute(connection_, "BEGIN IMMEDIATE");
}

std::optional<DatabaseError> SettingsDatabase::commitTransaction() { return execute(connection_, "COMMIT"); }

void SettingsDatabase::rollBackTransaction() {
  // SQLite ends some failed transactions by itself (a full disk among them).
  if (sqlite3_get_autocommit(connection_) == 0) sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SettingsDatabase::fileHasMoved() const {
  int moved = 0;
  if (sqlite3_file_control(connection_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return false;
  return moved != 0;
}

void SettingsDatabase::leaveFilesAsTheyAreOnClose(bool leave) {
  sqlite3_db_config(connection_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, leave ? 1 : 0, nullptr);
}

}  // namespace platform
