/*
 * Puts a pass-through layer between SQLite and the system's file layer, so that tests can make
 * writes fail or run code just before one. Constructing a FaultyDisk registers the layer as
 * SQLite's default; from then on layerOpen wraps each opened file in a LayerFile, and the
 * functions in layerMethods forward calls to the real file behind it. The write, truncate and
 * shared-memory functions first consult the file-wide state that setFull and beforeWrite change.
 * Because that state is shared, only one FaultyDisk should live at a time.
 */
#include "support/faulty_disk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace test_support {
namespace {

// Each file SQLite opens through this layer: our header, then the system layer's own file.
struct LayerFile {
  // Must stay the first member: SQLite holds a sqlite3_file pointer, which the layer functions
  // cast back to LayerFile.
  sqlite3_file base;
  // Points into the same block of memory, just past this header, so it is never freed on its own.
  sqlite3_file* real;
  int mappedRegions;  // shared-memory regions already made; only new ones need room
};

sqlite3_vfs* systemLayer = nullptr;
sqlite3_vfs faultyLayer;
std::atomic<bool> diskIsFull{false};

// Guards the counter and the action below, which are set and consumed together.
std::mutex actionMutex;
int writesUntilAction = 0;
std::function<void()> actionBeforeWrite;

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<LayerFile*>(file)->real; }

// With a count of 2, the first write lowers it to 1 and returns; the second reaches 0 and takes
// the action. The counter then stays at 0, so the action runs once.
void runActionIfDue() {
  std::function<void()> action;
  {
    std::lock_guard lock(actionMutex);
    if (writesUntilAction <= 0 || --writesUntilAction > 0) return;
    action = std::move(actionBeforeWrite);
  }
  // Called after the lock is released, so the action may itself call beforeWrite without deadlock.
  if (action) action();
}

// In a 4096-byte file, a write ending at 4096 fits, while one ending at 4097 needs room. If the
// size can't be read, the answer is yes, so a full disk refuses the write.
bool needsRoom(sqlite3_file* real, sqlite3_int64 end) {
  sqlite3_int64 size = 0;
  if (real->pMethods->xFileSize(real, &size) != SQLITE_OK) return true;
  return end > size;
}

int layerClose(sqlite3_file* file) {
  sqlite3_file* real = realOf(file);
  const int closed = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
  file->pMethods = nullptr;
  return closed;
}

int layerRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  sqlite3_file* real = realOf(file);
  return real->pMethods->xRead(real, buffer, amount, offset);
}

int layerWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  // Comes before the full check, so refused writes count too, and an action that calls setFull
  // affects this very write.
  runActionIfDue();
  sqlite3_file* real = realOf(file);
  if (diskIsFull && needsRoom(real, offset + amount)) return SQLITE_FULL;
  return real->pMethods->xWrite(real, buffer, amount, offset);
}

int layerTruncate(sqlite3_file* file, sqlite3_int64 size) {
  sqlite3_file* real = realOf(file);
  // Truncating can also lengthen a file, and only that is refused.
  if (diskIsFull && needsRoom(real, size)) return SQLITE_FULL;
  return real->pMethods->xTruncate(real, size);
}

int layerSync(sqlite3_file* file, int flags) {
  sqlite3_file* real = realOf(file);
  return real->pMethods->xSync(real, flags);
}

int layerFileSize(sqlite3_file* file, sqlite3_int64* size) {
  sqlite3_file* real = realOf(file);
  return real->pMethods->xFileSize(real, size);
}

int layerLock(sqlite3_file* file, int level) {
  sqlite3_file* real = realOf(file);
  return real->pMethods->xLock(real, level);
}

int layerUnlock(sqlite3_file* file, int level) {
  sqlite3_file* real = realOf(file);
  return real->pMethods->xUnlock(real, level);
}

int layerCheckReservedLock(sqlite3_file* file, int* reserved) {
  sqlite3_file* real = realOf(file);
  return real->pMethods->xCheckReservedLock(real, reserved);
}

int layerFileControl(sqlite3_file* file, int operation, void* argument) {
  sqlite3_file* real = realOf(file);
  return real->pMethods->xFileControl(real, operation, argument);
}

int layerSectorSize(sqlite3_file* file) {
  sqlite3_file* real = realOf(file);
  return real->pMethods->xSectorSize(real);
}

int layerDeviceCharacteristics(sqlite3_file* file) {
  sqlite3_file* real = realOf(file);
  return real->pMethods->xDeviceCharacteristics(real);
}

int layerShmMap(sqlite3_file* file, int region, int regionSize, int extend, void volatile** mapped) {
  LayerFile* layer = reinterpret_cast<LayerFile*>(file);
  // Regions are numbered from 0: with one mapped, region 0 is still served on a full disk, but
  // region 1 is refused.
  if (diskIsFull && extend && region >= layer->mappedRegions) return SQLITE_IOERR_SHMSIZE;
  const int result = layer->real->pMethods->xShmMap(layer->real, region, regionSize, extend, mapped);
  // A successful call may still yield a null mapping when the region doesn't exist and extend is
  // 0, so that case isn't counted.
  if (result == SQLITE_OK && *mapped != nullptr && region >= layer->mappedRegions) layer->mappedRegions = region + 1;
  return result;
}

int layerShmLock(sqlite3_file* file, int offset, int count, int flags) {
  sqlite3_file* real = realOf(file);
  return real->pMethods->xShmLock(real, offset, count, flags);
}

void layerShmBarrier(sqlite3_file* file) {
  sqlite3_file* real = realOf(file);
  real->pMethods->xShmBarrier(real);
}

int layerShmUnmap(sqlite3_file* file, int deleteFlag) {
  LayerFile* layer = reinterpret_cast<LayerFile*>(file);
  layer->mappedRegions = 0;
  return layer->real->pMethods->xShmUnmap(layer->real, deleteFlag);
}

int layerFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
  sqlite3_file* real = realOf(file);
  return real->pMethods->xFetch(real, offset, amount, pointer);
}

int layerUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
  sqlite3_file* real = realOf(file);
  return real->pMethods->xUnfetch(real, offset, pointer);
}

// Entries are positional and must follow the member order of sqlite3_io_methods.
const sqlite3_io_methods layerMethods = {
    3,
    layerClose,
    layerRead,
    layerWrite,
    layerTruncate,
    layerSync,
    layerFileSize,
    layerLock,
    layerUnlock,
    layerCheckReservedLock,
    layerFileControl,
    layerSectorSize,
    layerDeviceCharacteristics,
    layerShmMap,
    layerShmLock,
    layerShmBarrier,
    layerShmUnmap,
    layerFetch,
    layerUnfetch,
};

int layerOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  LayerFile* layer = reinterpret_cast<LayerFile*>(file);
  layer->real = reinterpret_cast<sqlite3_file*>(layer + 1);
  layer->mappedRegions = 0;
  // Zeroing leaves the real pMethods null if the open fails before setting it, which the check
  // below relies on.
  std::memset(layer->real, 0, static_cast<std::size_t>(systemLayer->szOsFile));
  const int opened = systemLayer->xOpen(systemLayer, name, layer->real, flags, outFlags);
  // SQLite calls xClose exactly when pMethods is set, whether or not the open worked.
  file->pMethods = layer->real->pMethods ? &layerMethods : nullptr;
  return opened;
}

}  // namespace

FaultyDisk::FaultyDisk() {
  systemLayer = sqlite3_vfs_find(nullptr);
  if (systemLayer == nullptr || systemLayer->iVersion < 1) throw std::runtime_error("SQLite has no file layer");
  // Copying keeps the system's functions for everything but opening, such as deleting files.
  faultyLayer = *systemLayer;
  faultyLayer.zName = "faulty-disk";
  // SQLite allocates this many bytes per file, enough for our header and the system's file behind
  // it.
  faultyLayer.szOsFile = static_cast<int>(sizeof(LayerFile)) + systemLayer->szOsFile;
  faultyLayer.xOpen = layerOpen;
  sqlite3_vfs_register(&faultyLayer, 1);
}

FaultyDisk::~FaultyDisk() {
  sqlite3_vfs_unregister(&faultyLayer);
  // Registering it again makes the system layer the default once more.
  sqlite3_vfs_register(systemLayer, 1);
  diskIsFull = false;
  beforeWrite(0, nullptr);
}

void FaultyDisk::setFull(bool full) { diskIsFull = full; }

// Replaces any action still pending, and counting restarts from this call.
void FaultyDisk::beforeWrite(int n, std::function<void()> action) {
  std::lock_guard lock(actionMutex);
  writesUntilAction = n;
  actionBeforeWrite = std::move(action);
}

}  // namespace test_support
