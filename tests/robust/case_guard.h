#pragma once
// What the fuzzers and the random player say when a case goes wrong in a way the case itself
// cannot report: a crash (a signal, a sanitizer report, an uncaught exception) or a hang. The
// current case is described before it runs; a crash prints that description, so the failure
// names its seed and case. A watchdog thread ends the run when one case takes longer than its
// time limit or the process grows past a memory limit.
#include <string_view>

namespace robust {

// Installs the crash handlers and starts the watchdog. `program` prefixes every report.
void guardCases(const char* program, double caseSeconds, long memoryLimitKilobytes);

// The case that is about to run (its seed, index and a short summary); restarts its clock.
void beginCase(std::string_view description);
// No case is running (time between cases does not count).
void endCase();

}  // namespace robust
