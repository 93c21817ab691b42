#include "host/object/SmallBlocks.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZELCOR_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELCOR_POOL_ASAN 1
#endif
#endif
#ifdef ZELCOR_POOL_ASAN
#include <sanitizer/asan_interface.h>
// Cells not in use stay poisoned, so that a use after Give is still caught.
#define POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POOL_POISON(address, size) ((void)(address), (void)(size))
#define POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {
// Each cell starts with a header naming its block; a block serves one size class, hands out fresh room
// from its end and reuses the cells given back, and is let go when its last cell goes.
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kHeader = kAlign;
constexpr std::size_t kGrain = 16;
constexpr std::size_t kMaxPooled = 1024;
constexpr std::size_t kClasses = kMaxPooled / kGrain;
constexpr std::size_t kBlockSize = 32 * 1024;

struct Block;
struct FreeCell {
  FreeCell* next;
};
struct Block {
  Block* prev;  // among the blocks of the class with room
  Block* next;
  FreeCell* free = nullptr;
  char* fresh;
  char* end;
  std::size_t live = 0;
  std::size_t sizeClass;
  bool listed = false;
};
struct Pool {
  Block* withRoom[kClasses] = {};
  Block* spare[kClasses] = {};  // one empty block per class, so that a cell taken and given back costs no block
};
Pool gPool;

constexpr std::size_t BlockStart() { return (sizeof(Block) + kAlign - 1) / kAlign * kAlign; }

void List(Block* block) {
  Block*& head = gPool.withRoom[block->sizeClass];
  block->prev = nullptr;
  block->next = head;
  if (head != nullptr) head->prev = block;
  head = block;
  block->listed = true;
}

void Unlist(Block* block) {
  if (block->prev != nullptr) {
    block->prev->next = block->next;
  } else {
    gPool.withRoom[block->sizeClass] = block->next;
  }
  if (block->next != nullptr) block->next->prev = block->prev;
  block->listed = false;
}

Block* NewBlock(std::size_t sizeClass) {
  if (Block* spare = gPool.spare[sizeClass]) {
    gPool.spare[sizeClass] = nullptr;
    List(spare);
    return spare;
  }
  char* memory = static_cast<char*>(::operator new(kBlockSize));
  auto* block = new (memory) Block();
  block->fresh = memory + BlockStart();
  block->end = memory + kBlockSize;
  block->sizeClass = sizeClass;
  POOL_POISON(block->fresh, static_cast<std::size_t>(block->end - block->fresh));
  List(block);
  return block;
}
}  // namespace

void* SmallBlocks::Take(std::size_t size) {
  if (size > kMaxPooled - kHeader) {
    if (size > SIZE_MAX - kHeader) throw std::bad_alloc();
    auto* memory = static_cast<char*>(::operator new(size + kHeader));
    *reinterpret_cast<Block**>(memory) = nullptr;
    return memory + kHeader;
  }
  const std::size_t cell = (size + kHeader + kGrain - 1) / kGrain * kGrain;
  const std::size_t sizeClass = cell / kGrain - 1;
  Block* block = gPool.withRoom[sizeClass];
  if (block == nullptr) block = NewBlock(sizeClass);
  char* memory;
  if (block->free != nullptr) {
    memory = reinterpret_cast<char*>(block->free);
    block->free = block->free->next;
    POOL_UNPOISON(memory + kHeader, cell - kHeader);
  } else {
    memory = block->fresh;
    block->fresh += cell;
    POOL_UNPOISON(memory, cell);
  }
  ++block->live;
  if (block->free == nullptr && block->end - block->fresh < static_cast<std::ptrdiff_t>(cell)) Unlist(block);
  *reinterpret_cast<Block**>(memory) = block;
  return memory + kHeader;
}

void SmallBlocks::Give(void* object) {
  if (object == nullptr) return;
  char* memory = static_cast<char*>(object) - kHeader;
  Block* block = *reinterpret_cast<Block**>(memory);
  if (block == nullptr) {
    ::operator delete(memory);
    return;
  }
  POOL_POISON(memory + kHeader, (block->sizeClass + 1) * kGrain - kHeader);
  auto* cell = reinterpret_cast<FreeCell*>(memory);
  cell->next = block->free;
  block->free = cell;
  if (--block->live == 0) {
    if (block->listed) Unlist(block);
    char* start = reinterpret_cast<char*>(block) + BlockStart();
    if (gPool.spare[block->sizeClass] == nullptr) {
      // Fresh again from the start.
      block->free = nullptr;
      block->fresh = start;
      POOL_POISON(start, static_cast<std::size_t>(block->end - start));
      gPool.spare[block->sizeClass] = block;
    } else {
      POOL_UNPOISON(start, static_cast<std::size_t>(block->end - start));
      block->~Block();
      ::operator delete(block);
    }
    return;
  }
  if (!block->listed) List(block);
}
