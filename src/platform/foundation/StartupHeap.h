#pragma once

#include <cstddef>

// The main heap a launch grows into, mapped in one step.
//
// A launch allocates a few MB on the main thread's heap in small pieces, and
// the first write to each new page of it costs a page fault, which on a
// virtual machine is dear. reserveStartupHeap() grows the heap by the given
// size at once and has the kernel map those pages in a single call (their
// contents stay as they are: free memory of the allocator), so the pieces
// the launch allocates land on pages already mapped. Until
// releaseStartupHeap() the allocator keeps that free memory instead of giving
// it back; releaseStartupHeap() returns whatever the launch left unused.
namespace platform {

// First thing in main, while the process has one thread, and before the
// allocator's thresholds are set. False when nothing was reserved: the
// allocator is not the C library's (sanitizer builds) or the heap did not
// grow where expected.
bool reserveStartupHeap(std::size_t bytes);

// Once the launch is over; any thread. Hands back the unused part.
void releaseStartupHeap();

}  // namespace platform
