// Watches the store at its boundary with SQLite: this program's own sqlite3_bind_text is
// found before the library's, notes the key of every write statement and hands the call on.
#include "settings_write_log.h"

#include <dlfcn.h>
#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace {

std::mutex writesMutex;
std::vector<std::string> writes;

using BindText = int (*)(sqlite3_stmt*, int, const char*, int, void (*)(void*));

BindText libraryBindText() {
  static const BindText real = reinterpret_cast<BindText>(dlsym(RTLD_NEXT, "sqlite3_bind_text"));
  return real;
}

bool isSettingsWrite(sqlite3_stmt* statement) {
  const char* sql = sqlite3_sql(statement);
  constexpr const char kWrite[] = "INSERT INTO settings";
  return sql && std::strncmp(sql, kWrite, sizeof kWrite - 1) == 0;
}

}  // namespace

extern "C" int sqlite3_bind_text(sqlite3_stmt* statement, int parameter, const char* text, int bytes,
                                 void (*destructor)(void*)) {
  // Parameter 1 of the write statement is the key.
  if (parameter == 1 && text && isSettingsWrite(statement)) {
    std::lock_guard lock(writesMutex);
    writes.emplace_back(text, bytes < 0 ? std::strlen(text) : static_cast<std::size_t>(bytes));
  }
  return libraryBindText()(statement, parameter, text, bytes, destructor);
}

namespace gameplay_testing {

std::vector<std::string> takeSettingsWrites() {
  std::lock_guard lock(writesMutex);
  std::vector<std::string> taken;
  taken.swap(writes);
  return taken;
}

}  // namespace gameplay_testing
