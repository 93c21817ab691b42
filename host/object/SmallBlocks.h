#pragma once

#include <cstddef>

// Memory for many small objects that live long and often go together (bosses, undo records): cells of
// one size share large blocks, so that making and freeing them costs little and leaves the general heap
// with few small pieces. Larger requests go to the heap; Give takes back either kind.
namespace SmallBlocks {
// Aligned for any type.
void* Take(std::size_t size);
void Give(void* memory);
}  // namespace SmallBlocks
