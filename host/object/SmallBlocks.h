#pragma once

#include <cstddef>

// Memory for many small objects that live long and often go together (bosses, undo records): cells of
// one size share large blocks, so that making and freeing them costs little and leaves the general heap
// with few small pieces. Larger requests go to the heap.
namespace SmallBlocks {
// Aligned for any type of the size: to alignof(std::max_align_t) when the size is a multiple of it, to
// 8 bytes otherwise.
void* Take(std::size_t size);
// Takes back memory of Take, with the size it was taken with.
void Give(void* memory, std::size_t size);
// Starts a thread that maps and faults in the next chunks before they are needed, and the pages the
// general heap grows by, so that the one thread that makes the objects seldom waits for the system. For
// a process that makes much memory and ends without freeing it; the thread stays until the process ends.
// Does nothing under the address sanitizer or where the system lacks it.
void PrepareAhead();
}  // namespace SmallBlocks
