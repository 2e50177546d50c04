#pragma once

#include <cstddef>

// The main heap a launch grows into, mapped in one step.
//
// A launch allocates a few MB on the main thread's heap in small pieces, and
// the first write to each new page of it costs a page fault, which on a
// virtual machine is dear. reserveStartupHeap() grows the heap by the given
// size at once; mapStartupHeap() has the kernel map those pages in a single
// call, leaving their contents as they are (free memory of the allocator),
// so the pieces the launch allocates land on pages already mapped. Until
// releaseStartupHeap() the allocator keeps that free memory instead of giving
// it back; releaseStartupHeap() returns whatever the launch left unused.
namespace platform {

struct StartupHeapPages {
  void* begin = nullptr;
  std::size_t size = 0;  // 0: nothing was reserved
};

// First thing in main, while the process has one thread; it leaves the
// allocator's mmap threshold above the size, for the caller to set its own.
// Reserves nothing when malloc is not the C library's (sanitizer builds) or
// the heap did not grow where expected.
StartupHeapPages reserveStartupHeap(std::size_t bytes);

// Any thread, while the launch goes on: the allocator may already be handing
// out the pages. False when the kernel does not map pages ahead.
bool mapStartupHeap(StartupHeapPages pages);

// Once the launch is over; any thread. Hands back the unused part.
void releaseStartupHeap();

}  // namespace platform
