#include "host/object/SmallBlocks.h"

#include <cstdint>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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
// Blocks are aligned to their size, so that a cell's address names its block; a block serves one size
// class, hands out fresh room from its end and reuses the cells given back, and goes back to the empty
// blocks when its last cell goes. Blocks are cut from large chunks, which are kept.
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kGrain = 16;
constexpr std::size_t kMaxPooled = 1024;
constexpr std::size_t kClasses = kMaxPooled / kGrain;
constexpr std::size_t kBlockSize = 32 * 1024;
constexpr std::size_t kChunkSize = 64 * kBlockSize;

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
  Block* empty = nullptr;  // linked by next
  char* chunkRest = nullptr;
  char* chunkEnd = nullptr;
};
Pool gPool;

// Never destroyed: the chunks stay for the life of the process.
std::vector<void*>& Chunks() {
  static auto* chunks = new std::vector<void*>();
  return *chunks;
}

constexpr std::size_t BlockStart() { return (sizeof(Block) + kAlign - 1) / kAlign * kAlign; }

void List(Block* block) {
  Block*& head = gPool.withRoom[block->sizeClass];
  block->prev = nullptr;
  block->next = head;
  if (head != nullptr) head->prev = block;
  head = block;
  block->listed = true;
}

// Out of line, so that the common path of Take saves no registers.
[[gnu::noinline]] void Unlist(Block* block) {
  if (block->prev != nullptr) {
    block->prev->next = block->next;
  } else {
    gPool.withRoom[block->sizeClass] = block->next;
  }
  if (block->next != nullptr) block->next->prev = block->prev;
  block->listed = false;
}

// A chunk is one huge page where the system has them: a conversion makes hundreds of thousands of small
// objects, and faulting their memory in 4 KB pages costs more than making them.
char* NewChunk() {
#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(ZELCOR_POOL_ASAN)
  void* mapped = mmap(nullptr, 2 * kChunkSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  char* start = static_cast<char*>(mapped);
  char* aligned =
      reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kChunkSize - 1) & ~(kChunkSize - 1));
  if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
  char* end = start + 2 * kChunkSize;
  if (end > aligned + kChunkSize) munmap(aligned + kChunkSize, static_cast<std::size_t>(end - (aligned + kChunkSize)));
  madvise(aligned, kChunkSize, MADV_HUGEPAGE);
  return aligned;
#else
  return static_cast<char*>(::operator new(kChunkSize, std::align_val_t(kBlockSize)));
#endif
}

[[gnu::noinline]] Block* NewBlock(std::size_t sizeClass) {
  char* memory;
  if (gPool.empty != nullptr) {
    memory = reinterpret_cast<char*>(gPool.empty);
    gPool.empty = gPool.empty->next;
  } else {
    if (gPool.chunkRest == gPool.chunkEnd) {
      char* chunk = NewChunk();
      Chunks().push_back(chunk);
      gPool.chunkRest = chunk;
      gPool.chunkEnd = chunk + kChunkSize;
    }
    memory = gPool.chunkRest;
    gPool.chunkRest += kBlockSize;
  }
  auto* block = new (memory) Block();
  block->fresh = memory + BlockStart();
  block->end = memory + kBlockSize;
  block->sizeClass = sizeClass;
  POOL_POISON(block->fresh, static_cast<std::size_t>(block->end - block->fresh));
  List(block);
  return block;
}
}  // namespace

namespace {
// The cell just taken was the block's last room: the block leaves the blocks with room.
[[gnu::noinline]] void* TakeLast(Block* block, void* memory) {
  Unlist(block);
  return memory;
}

// Take without a block with room for the size class, or for a size outside the pooled ones.
[[gnu::noinline]] void* TakeRare(std::size_t size) {
  if (size > kMaxPooled) return ::operator new(size);
  const std::size_t sizeClass = size == 0 ? 0 : (size - 1) / kGrain;
  Block* block = gPool.withRoom[sizeClass];
  if (block == nullptr) block = NewBlock(sizeClass);
  const auto cell = static_cast<std::ptrdiff_t>((sizeClass + 1) * kGrain);
  ++block->live;
  if (FreeCell* reused = block->free) {
    block->free = reused->next;
    POOL_UNPOISON(reused, static_cast<std::size_t>(cell));
    if (block->free == nullptr && block->end - block->fresh < cell) Unlist(block);
    return reused;
  }
  char* memory = block->fresh;
  block->fresh += cell;
  POOL_UNPOISON(memory, static_cast<std::size_t>(cell));
  if (block->end - block->fresh < cell) Unlist(block);
  return memory;
}
}  // namespace

void* SmallBlocks::Take(std::size_t size) {
  // The common path keeps nothing across a call: the rare cases go out of line.
  const std::size_t sizeClass = (size - 1) / kGrain;
  if (sizeClass >= kClasses) return TakeRare(size);  // also size 0, which wraps
  Block* block = gPool.withRoom[sizeClass];
  if (block == nullptr) return TakeRare(size);
  const auto cell = static_cast<std::ptrdiff_t>((sizeClass + 1) * kGrain);
  ++block->live;
  if (FreeCell* reused = block->free) {
    block->free = reused->next;
    POOL_UNPOISON(reused, static_cast<std::size_t>(cell));
    if (block->free == nullptr && block->end - block->fresh < cell) return TakeLast(block, reused);
    return reused;
  }
  char* memory = block->fresh;
  block->fresh += cell;
  POOL_UNPOISON(memory, static_cast<std::size_t>(cell));
  if (block->end - block->fresh < cell) return TakeLast(block, memory);
  return memory;
}

void SmallBlocks::Give(void* object, std::size_t size) {
  if (object == nullptr) return;
  if (size > kMaxPooled) {
    ::operator delete(object);
    return;
  }
  char* memory = static_cast<char*>(object);
  auto* block = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(memory) & ~(kBlockSize - 1));
  const std::size_t cellSize = (block->sizeClass + 1) * kGrain;
  POOL_POISON(memory + sizeof(FreeCell), cellSize - sizeof(FreeCell));
  auto* cell = reinterpret_cast<FreeCell*>(memory);
  cell->next = block->free;
  block->free = cell;
  if (--block->live == 0) {
    if (block->listed) Unlist(block);
    char* start = reinterpret_cast<char*>(block) + BlockStart();
    POOL_POISON(start, static_cast<std::size_t>(block->end - start));
    block->next = gPool.empty;
    gPool.empty = block;
    return;
  }
  if (!block->listed) List(block);
}
