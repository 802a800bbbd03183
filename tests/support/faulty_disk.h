#pragma once
// A file layer under SQLite that fails the way a real disk does, for tests of what the
// settings store does about it. While one lives it is SQLite's default file layer, so the
// code under test opens its files as always and meets the faults without knowing.
//
// A full disk: any write that needs room the file does not have yet fails (SQLITE_FULL), and
// so does growing SQLite's shared-memory index (SQLITE_IOERR_SHMSIZE), as on a full tmpfs;
// overwriting what a file already holds still works, and so does reading.
#include <functional>

namespace test_support {

class FaultyDisk {
 public:
  FaultyDisk();
  ~FaultyDisk();
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  void setFull(bool full);

  // Runs `action` just before the n-th write from now (1 for the next) reaches any file;
  // 0 runs nothing. A test kills its own process there to stop a commit half way.
  void beforeWrite(int n, std::function<void()> action);
};

}  // namespace test_support
