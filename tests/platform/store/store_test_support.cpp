/*
 * Gives the store tests scratch folders, raw file access and a SQLite check that bypasses the
 * store. Write protection takes two steps: permission bits first, then the inode's immutable flag
 * if a real attempt to write still succeeds. The attempt is repeated afterwards, and its result is
 * the caller's answer. The way back clears the flag before the permissions, and the scratch folder
 * runs it over its contents so they can be removed.
 */
#include "platform/store/store_test_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace store_test {
namespace {

// Reads the flags and writes them back with one bit changed, so the others survive. Opening
// read-only still works once write permission is gone. False when the open or either ioctl fails,
// as on a filesystem without such flags or without the privilege to set this one.
bool setImmutable(const std::filesystem::path& path, bool immutable) {
  const int descriptor = ::open(path.c_str(), O_RDONLY);
  if (descriptor < 0) return false;
  int flags = 0;
  bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(descriptor);
  return done;
}

// Tries a real creation because permission bits say nothing about what root can do. The folder
// must hold no file of its own called "probe": it would be opened and then unlinked.
bool canCreateFileIn(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / "probe";
  const int descriptor = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
  if (descriptor < 0) return false;
  ::close(descriptor);
  ::unlink(probe.c_str());
  return true;
}

// Opens without O_CREAT or O_TRUNC, so the content stays untouched and a missing file counts as
// not writable.
bool canOpenForWriting(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_WRONLY);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

}  // namespace

ScratchFolder::ScratchFolder() {
  // mkdtemp overwrites the six X's in place, so this must be a mutable string; afterwards it holds
  // the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "sd_store_test.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder: " + pattern);
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // An immutable file cannot be unlinked, nor anything taken out of an immutable folder, so
  // protection has to go before remove_all.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    if (entry.is_directory(ignored)) makeFolderWritable(entry.path());
    else if (entry.is_regular_file(ignored)) makeFileWritable(entry.path());
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string readWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeWholeFile(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  // Truncates the existing file in place instead of replacing it, so a store that has it open
  // meets the new content.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
  std::vector<std::filesystem::path> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    // With a start position of 0, rfind can match only at the very beginning of the name.
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string integrityVerdict(const std::filesystem::path& file) {
  sqlite3* connection = nullptr;
  std::string verdict;
  if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, "PRAGMA integrity_check", -1, &statement, nullptr);
    // If the prepare failed, the statement is null and the step returns an error instead of a row,
    // leaving the verdict empty.
    if (sqlite3_step(statement) == SQLITE_ROW) {
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  // sqlite3_open_v2 normally hands back a connection even when it fails, so the message can be
  // read from it, and it needs closing either way.
  if (verdict.empty()) verdict = sqlite3_errmsg(connection);
  sqlite3_close(connection);
  return verdict;
}

bool makeFolderUnwritable(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
                               ignored);
  if (canCreateFileIn(folder)) setImmutable(folder, true);
  return !canCreateFileIn(folder);
}

bool makeFileUnwritable(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::permissions(file, std::filesystem::perms::owner_read, ignored);
  if (canOpenForWriting(file)) setImmutable(file, true);
  return !canOpenForWriting(file);
}

void makeFileWritable(const std::filesystem::path& file) {
  // The flag goes first: while an inode is immutable, its permissions cannot be changed.
  setImmutable(file, false);
  std::error_code ignored;
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               ignored);
}

void makeFolderWritable(const std::filesystem::path& folder) {
  setImmutable(folder, false);
  std::error_code ignored;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
}

}  // namespace store_test
