#pragma once
// Counts heap allocations by replacing the global operator new for the whole test program.
// Include it from exactly one source file of a program (the replacement is a definition);
// that file needs -Wno-mismatched-new-delete, since GCC takes the free inside the
// replacement delete for a mismatch.
#include <atomic>
#include <cstdlib>
#include <new>

namespace testing_support {

inline std::atomic<bool> countingAllocations{false};
inline std::atomic<long> allocationCount{0};

}  // namespace testing_support

void* operator new(std::size_t size) {
  if (testing_support::countingAllocations.load(std::memory_order_relaxed)) {
    testing_support::allocationCount.fetch_add(1, std::memory_order_relaxed);
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
