#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// Blocks of one size for objects made and freed in great numbers, carved in turn from chunks; a chunk
// goes back to the heap once all its blocks are freed, and the chunk being carved starts over when it
// empties. One thread only. Zero-initialised, with nothing to destroy, so that it may be a static that
// outlives the objects in it.
template <size_t kBlockSize>
class BlockPool {
 public:
  void* Allocate() {
    if (mCurrent == nullptr || mCurrent->used == kBlocks) {
      Chunk* full = mCurrent;
      mCurrent = new (::operator new(kChunkBytes, std::align_val_t(kChunkBytes))) Chunk{0, 0};
      if (full != nullptr && full->live == 0) Release(full);
    }
    ++mCurrent->live;
    return reinterpret_cast<char*>(mCurrent) + kHeader + kBlock * mCurrent->used++;
  }
  void Free(void* block) {
    auto* chunk = reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(block) & ~(uintptr_t(kChunkBytes) - 1));
    if (--chunk->live != 0) return;
    if (chunk == mCurrent) {
      chunk->used = 0;
    } else {
      Release(chunk);
    }
  }

 private:
  struct Chunk {
    uint32_t live;  // blocks handed out and not freed
    uint32_t used;  // blocks carved so far
  };
  static constexpr size_t kChunkBytes = 8192;
  static constexpr size_t kAlign = alignof(std::max_align_t);
  static constexpr size_t kHeader = (sizeof(Chunk) + kAlign - 1) / kAlign * kAlign;
  static constexpr size_t kBlock = (kBlockSize + kAlign - 1) / kAlign * kAlign;
  static constexpr uint32_t kBlocks = static_cast<uint32_t>((kChunkBytes - kHeader) / kBlock);
  static_assert(kBlocks >= 8, "blocks this large gain nothing from a pool");

  static void Release(Chunk* chunk) { ::operator delete(chunk, kChunkBytes, std::align_val_t(kChunkBytes)); }

  Chunk* mCurrent = nullptr;
};
