#include "host/object/SmallBlocks.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define POOL_UNDER_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#else
#define POOL_UNDER_VALGRIND() false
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
// Cells go up in steps of 8 bytes: a cell whose size is a multiple of kAlign starts at a multiple of
// kAlign, the others at a multiple of 8, which is all a type of a size not a multiple of kAlign needs.
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kGrain = 8;
static_assert(kAlign % kGrain == 0, "the cells of a block stay aligned");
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
#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(ZELCOR_POOL_ASAN)
#define POOL_MAPPED_CHUNKS 1
char* MapChunk() {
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
}
#else
char* MapChunk() { return static_cast<char*>(::operator new(kChunkSize, std::align_val_t(kBlockSize))); }
#endif

#if defined(POOL_MAPPED_CHUNKS) && defined(MADV_POPULATE_WRITE) && defined(M_TOP_PAD)
#define POOL_PREPARE_AHEAD 1
// Chunks made ready by the preparing thread for the one thread that takes blocks. Never destroyed: the
// preparing thread may still wait on it while the process ends.
constexpr int kReadyChunks = 1;
// The general heap grows by at least this much at a time, which the preparing thread faults in ahead.
constexpr std::size_t kHeapStep = 4 * 1024 * 1024;
struct Ahead {
  std::mutex mutex;
  std::condition_variable wake;
  char* ready[kReadyChunks] = {};
  int count = 0;
};
Ahead* gAhead = nullptr;

std::uintptr_t PageSize() { return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)); }

// Faults in the pages of [start, end) as a write would, without writing: what is there stays.
bool Populate(char* start, char* end) {
  char* first = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(start) & ~(PageSize() - 1));
  return end <= first || madvise(first, static_cast<std::size_t>(end - first), MADV_POPULATE_WRITE) == 0;
}

char* HeapEnd() { return reinterpret_cast<char*>(syscall(SYS_brk, 0)); }

void PrepareChunks(Ahead* ahead, char* heapDone) {
  const bool underValgrind = POOL_UNDER_VALGRIND();
  for (;;) {
    bool fill;
    {
      std::unique_lock<std::mutex> lock(ahead->mutex);
      // Woken when a chunk was taken, and every millisecond for the heap, which grows without telling;
      // under valgrind only when a chunk was taken, so that a run counts the same instructions each time.
      if (!underValgrind) {
        if (ahead->count == kReadyChunks) ahead->wake.wait_for(lock, std::chrono::milliseconds(1));
      } else {
        ahead->wake.wait(lock, [&] { return ahead->count < kReadyChunks; });
      }
      fill = ahead->count < kReadyChunks;
    }
    char* heapEnd = HeapEnd();
    if (heapEnd < heapDone) heapDone = heapEnd;  // the heap gave its top back
    if (heapEnd > heapDone) {
      Populate(heapDone, heapEnd);  // a part given back meanwhile is skipped
      heapDone = heapEnd;
    }
    if (!fill) continue;
    char* chunk;
    try {
      chunk = MapChunk();
    } catch (const std::bad_alloc&) {
      return;  // the taking thread maps its own chunks
    }
    if (!Populate(chunk, chunk + kChunkSize)) {
      // Nobody else has the chunk yet.
      for (char* page = chunk; page < chunk + kChunkSize; page += PageSize()) *page = 0;
    }
    std::lock_guard<std::mutex> lock(ahead->mutex);
    ahead->ready[ahead->count++] = chunk;
  }
}
#endif

char* NewChunk() {
#ifdef POOL_PREPARE_AHEAD
  if (Ahead* ahead = gAhead) {
    char* chunk = nullptr;
    {
      std::lock_guard<std::mutex> lock(ahead->mutex);
      if (ahead->count > 0) chunk = ahead->ready[--ahead->count];
      ahead->wake.notify_one();
    }
    if (chunk != nullptr) return chunk;
  }
#endif
  return MapChunk();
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

void SmallBlocks::PrepareAhead() {
#ifdef POOL_PREPARE_AHEAD
  if (gAhead != nullptr) return;
  auto* ahead = new Ahead();
  try {
    std::thread(PrepareChunks, ahead, HeapEnd()).detach();
  } catch (const std::system_error&) {
    delete ahead;  // no thread: the chunks are mapped when needed, as without
    return;
  }
  gAhead = ahead;
  // The heap grows in steps the preparing thread can keep ahead of and keeps its top instead of giving
  // it back; large arrays come from it too, instead of mappings of their own faulted in anew each time
  // an array grows.
  mallopt(M_TOP_PAD, static_cast<int>(kHeapStep));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(4 * kHeapStep));
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}
