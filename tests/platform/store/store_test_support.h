#pragma once
// What the store tests share: a scratch folder per test, whole-file reads and writes, and an
// independent look at a store file through SQLite itself.
#include <filesystem>
#include <string>
#include <vector>

namespace store_test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string readWholeFile(const std::filesystem::path& file);
void writeWholeFile(const std::filesystem::path& file, const std::string& content);

// Files in folder whose names start with prefix, sorted.
std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& folder, const std::string& prefix);

// SQLite's own verdict on the file, opened read-only: "ok" or the first problem found.
std::string integrityVerdict(const std::filesystem::path& file);

// Makes a folder that nothing can be created in, even by root (chmod alone does not stop root,
// so the immutable flag is set as well). False when this system cannot make one.
bool makeFolderUnwritable(const std::filesystem::path& folder);
void makeFolderWritable(const std::filesystem::path& folder);
// The same for one file: nothing can open it for writing.
bool makeFileUnwritable(const std::filesystem::path& file);
void makeFileWritable(const std::filesystem::path& file);

}  // namespace store_test
