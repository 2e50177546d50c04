#include "platform/foundation/StartupHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it and nothing is mapped ahead
#endif

namespace platform {

namespace {

// The C library's default trim threshold, which release puts back.
constexpr int kDefaultTrimThreshold = 128 * 1024;
// mallopt takes thresholds up to 32 MB, twice this.
constexpr std::size_t kMostReserved = 16u << 20;

}  // namespace

StartupHeapPages reserveStartupHeap(std::size_t bytes) {
  if (bytes == 0 || bytes > kMostReserved) return {};
  // The block is taken from the heap itself, not a mapping of its own, and
  // once freed it stays at the heap's top instead of being trimmed off.
  const int threshold = static_cast<int>(2 * bytes);
  if (mallopt(M_TRIM_THRESHOLD, threshold) != 1 || mallopt(M_MMAP_THRESHOLD, threshold) != 1) return {};
  void* const block = std::malloc(bytes);
  if (!block) return {};
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // Another allocator (a sanitizer's) serves malloc from elsewhere.
  const bool onHeap = begin < top && bytes <= top - begin;
  std::free(block);
  if (!onHeap) {
    releaseStartupHeap();
    return {};
  }
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t end = (begin + bytes) & ~(page - 1);
  if (first >= end) return {};
  return {reinterpret_cast<void*>(first), end - first};
}

bool mapStartupHeap(StartupHeapPages pages) {
  // As a write to each page would, without touching what they hold: the
  // allocator may be using some of them already.
  return pages.size > 0 && madvise(pages.begin, pages.size, MADV_POPULATE_WRITE) == 0;
}

void releaseStartupHeap() {
  mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
  malloc_trim(0);
}

}  // namespace platform
