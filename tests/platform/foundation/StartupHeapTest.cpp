/*
 * Checks that heap pages reserved for startup become resident only when mapped, then serve small
 * allocations, and that unused ones return to the system. It reads the resident size of the main
 * heap from /proc/self/smaps before and after each step, so the steps must run in this order. The
 * limits leave slack for other allocations.
 */
#include "platform/foundation/StartupHeap.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A mapping starts with a line whose first word is an address range in hex; detail lines such as
// "Rss:" fail this test.
bool isMappingHeader(const std::string& line) {
  const std::string range = line.substr(0, line.find(' '));
  if (range.find('-') == std::string::npos) return false;
  for (const char c : range)
    if (c != '-' && !std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Resident KB of the process's main heap.
long heapResidentKB() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inHeap = false;
  long kb = 0;
  while (std::getline(smaps, line)) {
    if (isMappingHeader(line)) inHeap = line.find("[heap]") != std::string::npos;
    else if (inHeap && line.rfind("Rss:", 0) == 0) kb += std::stol(line.substr(4));
  }
  return kb;
}

}  // namespace

TEST(StartupHeapTest, ReservedPagesAreMappedServeAllocationsAndTheUnusedGoBack) {
  constexpr std::size_t kReserved = 8u << 20;
  const long before = heapResidentKB();
  const platform::StartupHeapPages pages = platform::reserveStartupHeap(kReserved);
  if (pages.size == 0) GTEST_SKIP() << "malloc is not served from the C library's heap";
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  EXPECT_GE(pages.size, kReserved - 8192);
  // Reserving alone maps nothing; mapping does, in one call.
  EXPECT_LE(heapResidentKB() - before, 64);
  ASSERT_TRUE(platform::mapStartupHeap(pages));
  const long reserved = heapResidentKB();
  EXPECT_GE(reserved - before, static_cast<long>(kReserved / 1024) * 9 / 10);

  // Small blocks written as a launch writes them land on the mapped pages.
  std::vector<void*> blocks;
  for (int i = 0; i < 2048; ++i) {
    blocks.push_back(std::malloc(1024));
    std::memset(blocks.back(), 1, 1024);
  }
  // The blocks need over 2 MB, so growth of at most 256 KB shows they used pages already mapped.
  EXPECT_LE(heapResidentKB() - reserved, 256);
  for (void* block : blocks) std::free(block);

  platform::releaseStartupHeap();
  EXPECT_LE(heapResidentKB() - before, 1024);
}
