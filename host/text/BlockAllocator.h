#pragma once

#include <cstddef>

#include "host/object/SmallBlocks.h"

// An allocator for the small containers the text model keeps per thread and per undo record (runs,
// attribute lists, owned items, characters): their memory comes from the host's small blocks instead of
// the general heap.
template <class T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() noexcept = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t count) { return static_cast<T*>(SmallBlocks::Take(count * sizeof(T))); }
  void deallocate(T* memory, std::size_t count) noexcept { SmallBlocks::Give(memory, count * sizeof(T)); }
  template <class U>
  bool operator==(const BlockAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const BlockAllocator<U>&) const noexcept {
    return false;
  }
};
