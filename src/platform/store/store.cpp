#include "platform/store/store.h"

#include <string>
#include <system_error>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/store/move_aside.h"
#include "platform/store/settings_database.h"

namespace platform {
namespace {

const std::string kLogPrefix = "settings store: ";
const std::string kMemoryOnly = "; changes will not be saved: settings last only until the game quits";

bool pathExists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// A folder (or anything else but a file) in the store's place can hold no settings.
bool isFileOrMissing(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(path, ignored);
  return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

// Empty when the folder is there or was made; otherwise why not.
std::string makeParentFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  if (folder.empty()) return {};
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "cannot create the folder " + folder.string() + ": " + error.message();
  return {};
}

}  // namespace

// Where the store's file lives and what to do when it goes bad: the one place that decides
// between keeping, replacing and giving up on a file.
class SettingsStore::Impl {
 public:
  explicit Impl(std::filesystem::path file) : file_(std::move(file)) { startedFresh_ = openAtPath(); }
  explicit Impl(InMemory) { database_ = SettingsDatabase::openInMemory().database; }

  const std::filesystem::path& file() const { return file_; }
  bool startedFresh() const { return startedFresh_; }
  bool savesChanges() const { return onFile_ && !diskFull_; }

  std::optional<SettingValue> read(std::string_view key) {
    if (!database_) return std::nullopt;
    const ReadResult result = database_->read(key);
    if (!result.error) return result.value;
    if (result.error->isDamage() && !replacedAtRunTime_ && !inTransaction_) {
      replacedAtRunTime_ = true;
      replaceDamagedFile("found damaged while reading " + std::string(key) + ": " + result.error->message);
      return std::nullopt;
    }
    warnLog(kLogPrefix + "cannot read " + std::string(key) + " from " + file_.string() + ": " +
             result.error->message);
    return std::nullopt;
  }

  void write(std::string_view key, SettingValue value) {
    if (inTransaction_) {
      writeInTransaction(key, value);
      return;
    }
    if (database_ && database_->fileHasMoved()) reopenMovedFile();
    if (!database_) return;
    std::optional<DatabaseError> error = database_->write(key, value);
    if (error && error->isDamage() && !replacedAtRunTime_) {
      replacedAtRunTime_ = true;
      replaceDamagedFile("found damaged while writing " + std::string(key) + ": " + error->message);
      error = database_ ? database_->write(key, value) : std::nullopt;
    }
    noteWriteOutcome(std::string(key), error);
  }

  void commitTogether(const std::function<void()>& writes) {
    if (inTransaction_) {
      writes();
      return;
    }
    if (database_ && database_->fileHasMoved()) reopenMovedFile();
    if (!database_) {
      writes();
      return;
    }
    // Without a transaction the writes are not made at all: half of them would be worse.
    if (std::optional<DatabaseError> error = database_->beginTransaction()) {
      noteWriteOutcome("a change of several settings", error);
      return;
    }
    inTransaction_ = true;
    transactionKeys_.clear();
    transactionError_.reset();
    writes();
    inTransaction_ = false;
    std::optional<DatabaseError> error = transactionError_;
    if (!error) error = database_->commitTransaction();
    if (error) database_->rollBackTransaction();
    noteWriteOutcome(transactionKeys_, error);
  }

 private:
  // After one write of a transaction fails the rest are not tried: they would commit alone
  // if SQLite has already ended the transaction.
  void writeInTransaction(std::string_view key, SettingValue value) {
    transactionKeys_ += (transactionKeys_.empty() ? "" : ", ") + std::string(key);
    if (transactionError_) return;
    transactionError_ = database_->write(key, value);
  }

  // A full disk is said once, however many writes fail on it, until a write works again;
  // any other failure is said each time.
  void noteWriteOutcome(const std::string& what, const std::optional<DatabaseError>& error) {
    if (!error) {
      diskFull_ = false;
      return;
    }
    const std::string line = kLogPrefix + "cannot write " + what + " to " + file_.string() + ": " + error->message;
    if (!error->isFull()) {
      warnLog(line);
      return;
    }
    if (diskFull_) return;
    diskFull_ = true;
    warnLog(line + "; changes will not be saved until there is room on the disk");
  }

  // True when a damaged file was moved aside to make room.
  bool openAtPath() {
    onFile_ = false;
    if (const std::string folderProblem = makeParentFolder(file_); !folderProblem.empty()) {
      useMemory(kLogPrefix + "cannot create " + file_.string() + " (" + folderProblem + ")" + kMemoryOnly);
      return false;
    }
    const bool existed = pathExists(file_);
    if (!isFileOrMissing(file_)) return replaceDamagedFile("it is not a file");
    OpenedDatabase opened = SettingsDatabase::open(file_);
    if (opened.database) {
      useFile(std::move(opened.database));
      return false;
    }
    if (!existed) {
      useMemory(kLogPrefix + "cannot create " + file_.string() + " (" + opened.error.message + ")" + kMemoryOnly);
      return false;
    }
    if (opened.error.isDamage()) return replaceDamagedFile(opened.error.message);
    // Another copy of the game holding the file is no reason to take it away from that copy.
    if (opened.error.isBusy()) return readUnwritableFile("it is in use by another program: " + opened.error.message);
    return readUnwritableFile(opened.error.message);
  }

  // A good file the game cannot write is read into memory and left exactly as it is, so the
  // next start that can write finds everything in it. True when it turned out damaged after
  // all and was moved aside.
  bool readUnwritableFile(const std::string& whyNotWritable) {
    OpenedDatabase copy = SettingsDatabase::openCopyInMemory(file_);
    if (copy.database) {
      database_ = std::move(copy.database);
      warnLog(kLogPrefix + file_.string() + " cannot be written (" + whyNotWritable +
               "); its settings are read, but changes will not be saved: they last only until the game quits");
      return false;
    }
    if (copy.error.isDamage()) return replaceDamagedFile(copy.error.message);
    useMemory(kLogPrefix + file_.string() + " can be neither written (" + whyNotWritable + ") nor read (" +
              copy.error.message + ")" + kMemoryOnly);
    return false;
  }

  // Logs exactly one line whichever way it goes. True when the file was moved aside.
  bool replaceDamagedFile(const std::string& why) {
    // SQLite must let go of the file before it is renamed, and touch nothing on the way out.
    if (database_) database_->leaveFilesAsTheyAreOnClose();
    database_.reset();
    onFile_ = false;
    const MovedAside moved = moveAside(file_);
    if (!moved.ok()) {
      useMemory(kLogPrefix + file_.string() + " is unusable (" + why + ") and cannot be moved aside (" +
                moved.error + ")" + kMemoryOnly);
      return false;
    }
    const std::string movedLine = kLogPrefix + "moved the unusable " + file_.string() + " aside to " +
                                  moved.movedTo.string() + " (" + why + ")";
    OpenedDatabase fresh = SettingsDatabase::open(file_);
    if (!fresh.database) {
      useMemory(movedLine + ", but cannot start a fresh store there (" + fresh.error.message + ")" + kMemoryOnly);
      return true;
    }
    useFile(std::move(fresh.database));
    warnLog(movedLine + " and started a fresh store");
    return true;
  }

  // In WAL mode SQLite keeps writing into a deleted file without complaint, and everything
  // written from then on would vanish at exit. Starting over at the path keeps writes on disk.
  void reopenMovedFile() {
    warnLog(kLogPrefix + file_.string() + " was removed or replaced while the game ran; reopening it");
    database_.reset();
    openAtPath();
  }

  void useFile(std::unique_ptr<SettingsDatabase> database) {
    database_ = std::move(database);
    onFile_ = true;
  }

  void useMemory(const std::string& line) {
    warnLog(line);
    database_ = SettingsDatabase::openInMemory().database;
    onFile_ = false;
  }

  const std::filesystem::path file_;
  std::unique_ptr<SettingsDatabase> database_;  // null only if SQLite cannot even open memory
  bool onFile_ = false;    // false while the store lives in memory: nothing reaches the file
  bool diskFull_ = false;  // the last write failed for lack of room
  bool startedFresh_ = false;
  bool replacedAtRunTime_ = false;  // a damaged file is replaced once; after that, failures are logged
  bool inTransaction_ = false;
  std::string transactionKeys_;  // what the open transaction wrote, for the log
  std::optional<DatabaseError> transactionError_;
};

SettingsStore::SettingsStore(std::filesystem::path file) : impl_(std::make_unique<Impl>(std::move(file))) {}

SettingsStore::SettingsStore(InMemory) : impl_(std::make_unique<Impl>(InMemory{})) {}

SettingsStore& Services::settings() const {
  static SettingsStore& memory = *new SettingsStore(SettingsStore::InMemory{});  // never destroyed, like the engine
  return settings_ ? *settings_ : memory;
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::has(std::string_view key) const { return impl_->read(key).has_value(); }

int SettingsStore::getInt(std::string_view key, int fallback) const {
  const std::optional<SettingValue> value = impl_->read(key);
  if (!value || !std::holds_alternative<int>(*value)) return fallback;
  return std::get<int>(*value);
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
  const std::optional<SettingValue> value = impl_->read(key);
  if (!value) return fallback;
  if (const int* integer = std::get_if<int>(&*value)) return static_cast<float>(*integer);
  return std::get<float>(*value);
}

void SettingsStore::setInt(std::string_view key, int value) { impl_->write(key, value); }

void SettingsStore::setFloat(std::string_view key, float value) { impl_->write(key, value); }

std::optional<std::variant<int, float>> SettingsStore::get(std::string_view key) const { return impl_->read(key); }

const std::filesystem::path& SettingsStore::file() const { return impl_->file(); }

bool SettingsStore::startedFresh() const { return impl_->startedFresh(); }

bool SettingsStore::savesChanges() const { return impl_->savesChanges(); }

void SettingsStore::commitTogether(const std::function<void()>& writes) { impl_->commitTogether(writes); }

}  // namespace platform
