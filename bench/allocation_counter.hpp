// Counts every heap allocation of the program, for benchmarks that show a steady frame makes
// none. It replaces the global operator new and delete, so include it from exactly one source
// file of a benchmark executable, and read the count with benchsupport::Allocations().
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchsupport {

inline std::atomic<long> gAllocations{0};

inline long Allocations() {
  return gAllocations.load(std::memory_order_relaxed);
}

}  // namespace benchsupport

// The compiler cannot see that these replace the global pair, hence the pragma.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  benchsupport::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
