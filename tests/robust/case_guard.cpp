/*
 * Turns a crash, an uncaught exception, a hang or runaway memory into a report on standard error
 * that names the running case. guardCases installs the handlers and starts one detached watchdog
 * thread; from then on beginCase and endCase only change a shared text buffer and an atomic start
 * time. The signal and terminate handlers run where the failure happens, while the watchdog polls
 * from its own thread. All paths print through reportCase and then end the process.
 */
#include "robust/case_guard.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include "robust/headless_game.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace robust {
namespace {

using Clock = std::chrono::steady_clock;

// Written by the case runner, read by the signal handlers and the watchdog: a fixed buffer,
// so reporting needs no allocation.
char caseText[4096] = "(before the first case)";
const char* programName = "robust";
std::atomic<long long> caseStartedAt{0};  // steady-clock ticks; 0 while no case runs
double caseLimit = 10.0;
// Kilobytes; 0 turns the memory check off. guardCases sets both limits before the watchdog thread
// starts.
long memoryLimit = 0;

void writeText(const char* text) {
  std::size_t length = std::strlen(text);
  // write may accept only part of the text, so the loop goes on from the first unsent byte and
  // gives up on an error.
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

void reportCase(const char* what) {
  writeText("\n");
  writeText(programName);
  writeText(": FAILED: ");
  writeText(what);
  writeText(" in case: ");
  writeText(caseText);
  writeText("\n");
  void* frames[64];
  // Writes straight to the descriptor, where backtrace_symbols would allocate its result with
  // malloc.
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
}

void onSignal(int signal) {
  reportCase(signal == SIGSEGV ? "a crash (SIGSEGV)"
             : signal == SIGABRT ? "an abort (SIGABRT)"
             : signal == SIGFPE  ? "a crash (SIGFPE)"
             : signal == SIGBUS  ? "a crash (SIGBUS)"
                                 : "a crash (signal)");
  ::signal(signal, SIG_DFL);
  // With the default action back in place, the process still dies of the same signal, so its
  // parent sees the real cause.
  raise(signal);
}

#if defined(__SANITIZE_ADDRESS__)
void onSanitizerDeath() { reportCase("a sanitizer report"); }
#endif

void onTerminate() {
  reportCase("an uncaught exception");
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      writeText("  what: ");
      writeText(e.what());
      writeText("\n");
    } catch (...) {
    }
  }
  // _Exit runs no destructors or exit handlers. The status tells the causes apart: 3 for an
  // exception, 4 for a hang, 5 for memory.
  std::_Exit(3);
}

void watch() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long long started = caseStartedAt.load();
    if (started == 0) continue;
    const double seconds = std::chrono::duration<double>(Clock::now().time_since_epoch() -
                                                         Clock::duration(started)).count();
    if (seconds > caseLimit) {
      char what[128];
      std::snprintf(what, sizeof what, "a hang (over %.0f s)", caseLimit);
      reportCase(what);
      std::_Exit(4);
    }
    if (memoryLimit > 0 && residentKilobytes() > memoryLimit) {
      char what[128];
      std::snprintf(what, sizeof what, "runaway memory (over %ld MB resident)", memoryLimit / 1024);
      reportCase(what);
      std::_Exit(5);
    }
  }
}

}  // namespace

void guardCases(const char* program, double caseSeconds, long memoryLimitKilobytes) {
  programName = program;
  caseLimit = caseSeconds;
  memoryLimit = memoryLimitKilobytes;
  // Stack overflows need a stack of their own to be reported on.
  static char alternateStack[1 << 16];
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  // An alternate stack belongs to the calling thread alone, so guardCases has to be called on the
  // thread that runs the cases.
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = onSignal;
  action.sa_flags = SA_ONSTACK;
  for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) sigaction(signal, &action, nullptr);
  std::set_terminate(onTerminate);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(onSanitizerDeath);
#endif
  std::thread(watch).detach();
}

void beginCase(std::string_view description) {
  const std::size_t length = std::min(description.size(), sizeof caseText - 1);
  // The clock stops before the text changes and restarts after it. Descriptions over 4095 bytes
  // are cut to leave room for the terminator.
  caseStartedAt.store(0);
  std::memcpy(caseText, description.data(), length);
  caseText[length] = '\0';
  caseStartedAt.store(Clock::now().time_since_epoch().count());
}

void endCase() { caseStartedAt.store(0); }

}  // namespace robust
