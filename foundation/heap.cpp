#include "foundation/heap.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace {

// Free heap memory that makes a trim worth its cost: a trim walks every free
// block and gives each one's pages back with a system call of its own.
constexpr size_t kWorthTrimming = size_t{1} << 20;

// The free heap bytes after the last trim, or the fewest seen since.
std::atomic<size_t> g_freeSinceTrim{0};

}  // namespace

void CompactHeapMemory() {
  // Only what was freed since the last trim (beyond what was reused) can hold
  // pages to give back.
  const size_t free = mallinfo2().fordblks;
  const size_t since = g_freeSinceTrim.load(std::memory_order_relaxed);
  if (free < since + kWorthTrimming) {
    g_freeSinceTrim.store(std::min(since, free), std::memory_order_relaxed);
    return;
  }
  malloc_trim(0);
  g_freeSinceTrim.store(mallinfo2().fordblks, std::memory_order_relaxed);
}
