#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/object/SmallBlocks.h"

namespace {

// Cells of one size live in blocks of 32 KB; enough cells to fill several of them.
constexpr std::size_t kBlockBytes = 32 * 1024;

struct Cell {
  void* memory;
  std::size_t size;
  unsigned char mark;
};

void Fill(const Cell& cell) {
  if (cell.size != 0) std::memset(cell.memory, cell.mark, cell.size);
}

bool Intact(const Cell& cell) {
  const auto* bytes = static_cast<const unsigned char*>(cell.memory);
  return std::all_of(bytes, bytes + cell.size, [&](unsigned char byte) { return byte == cell.mark; });
}

// Each cell holds its own mark over its whole size: a cell handed out twice, or overlapping another, shows
// as a changed mark.
void ExpectIntact(const std::vector<Cell>& cells) {
  for (const Cell& cell : cells) {
    ASSERT_TRUE(Intact(cell)) << "a cell of " << cell.size << " bytes was overwritten";
  }
}

Cell Take(std::size_t size, std::size_t index) {
  Cell cell{SmallBlocks::Take(size), size, static_cast<unsigned char>(index * 37 + 1)};
  Fill(cell);
  return cell;
}

TEST(SmallBlocksTest, EverySizeGetsAlignedMemoryOfItsOwn) {
  // Around the grains, the largest pooled size, and sizes the heap serves; 0 takes the smallest cell.
  // A size that a type aligned like std::max_align_t can have gets that alignment; the others 8 bytes.
  const std::size_t kSizes[] = {0, 1, 8, 9, 15, 16, 17, 24, 40, 48, 100, 1008, 1016, 1023, 1024, 1025, 4096};
  std::vector<Cell> cells;
  for (std::size_t size : kSizes) {
    const std::size_t alignment = size != 0 && size % alignof(std::max_align_t) == 0 ? alignof(std::max_align_t) : 8;
    for (std::size_t i = 0; i < 5; ++i) {
      cells.push_back(Take(size, cells.size()));
      const auto address = reinterpret_cast<std::uintptr_t>(cells.back().memory);
      EXPECT_NE(cells.back().memory, nullptr) << size;
      EXPECT_EQ(address % alignment, 0u) << size;
    }
  }
  ExpectIntact(cells);
  for (const Cell& cell : cells) SmallBlocks::Give(cell.memory, cell.size);
  SmallBlocks::Give(nullptr, 16);  // nothing to give back
}

TEST(SmallBlocksTest, BlocksFilledAndEmptiedHandOutEachCellOnce) {
  // A block runs out of fresh room and of given-back cells, leaves the blocks with room, comes back when
  // a cell of it goes, and is emptied and reused for another size.
  for (std::size_t size : {std::size_t{8}, std::size_t{16}, std::size_t{24}, std::size_t{48}, std::size_t{1024}}) {
    SCOPED_TRACE(size);
    const std::size_t count = 3 * kBlockBytes / size + 5;
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < count; ++i) cells.push_back(Take(size, i));
    ExpectIntact(cells);

    // Every other cell back, then as many taken again: the blocks hand out their given-back cells first.
    std::vector<Cell> kept;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i % 2 == 0) {
        SmallBlocks::Give(cells[i].memory, size);
      } else {
        kept.push_back(cells[i]);
      }
    }
    const std::size_t given = count - kept.size();
    for (std::size_t i = 0; i < given + 3; ++i) kept.push_back(Take(size, count + i));
    ExpectIntact(kept);

    // Distinct addresses throughout.
    std::vector<void*> addresses;
    for (const Cell& cell : kept) addresses.push_back(cell.memory);
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end());

    for (const Cell& cell : kept) SmallBlocks::Give(cell.memory, size);
    // The emptied blocks serve another size.
    std::vector<Cell> other;
    for (std::size_t i = 0; i < kBlockBytes / 32 + 5; ++i) other.push_back(Take(32, i));
    ExpectIntact(other);
    for (const Cell& cell : other) SmallBlocks::Give(cell.memory, 32);
  }
}

TEST(SmallBlocksTest, ChunksPreparedAheadHandOutEachCellOnce) {
  // Enough cells for several chunks of 2 MB, taken while another thread prepares the next ones; the
  // general heap, whose pages that thread faults in, keeps what is written to it.
  SmallBlocks::PrepareAhead();
  SmallBlocks::PrepareAhead();  // once is enough
  std::vector<Cell> cells;
  std::vector<std::vector<unsigned char>> arrays;
  for (std::size_t i = 0; i < 8 * 1024; ++i) {
    cells.push_back(Take(1000, i));
    if (i % 512 == 0) arrays.emplace_back(64 * 1024 * (i / 512 + 1), static_cast<unsigned char>(i / 512 + 1));
  }
  ExpectIntact(cells);
  for (std::size_t i = 0; i < arrays.size(); ++i) {
    const auto mark = static_cast<unsigned char>(i + 1);
    EXPECT_TRUE(std::all_of(arrays[i].begin(), arrays[i].end(), [&](unsigned char byte) { return byte == mark; }));
  }
  std::vector<void*> addresses;
  for (const Cell& cell : cells) addresses.push_back(cell.memory);
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end());
  for (const Cell& cell : cells) SmallBlocks::Give(cell.memory, cell.size);
}

}  // namespace
