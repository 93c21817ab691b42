#pragma once

#include <cstddef>

// Memory for many small objects that live long and often go together (bosses, undo records): cells of
// one size share large blocks, so that making and freeing them costs little and leaves the general heap
// with few small pieces. Larger requests go to the heap.
namespace SmallBlocks {
// Aligned for any type.
void* Take(std::size_t size);
// Takes back memory of Take, with the size it was taken with.
void Give(void* memory, std::size_t size);
}  // namespace SmallBlocks
