/*
 * Takes blocks from a pool, fills them with a pattern and frees them in different orders, checking
 * before each free that the pattern survived. One static pool serves the whole table, so later
 * rounds work on whatever chunks earlier ones left behind. A round frees what it allocated before
 * the next begins.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "host/text/BlockPool.h"

namespace {

// Blocks handed out at the same time never overlap and keep what was written in them, whatever order
// the earlier ones were freed in, across several chunks and after chunks emptied and went back.
TEST(BlockPoolTest, LiveBlocksStayApartThroughFreesInAnyOrder) {
  enum Order { kInOrder, kReverse, kOddFirst, kAllButOne };
  const struct {
    const char* what;
    size_t count;
    Order order;
  } cases[] = {
      {"one block", 1, kInOrder},
      {"within one chunk, freed in order", 20, kInOrder},
      {"several chunks, freed in order", 500, kInOrder},
      {"several chunks, freed newest first", 500, kReverse},
      {"several chunks, every other block first", 500, kOddFirst},
      {"a survivor holds its chunk", 500, kAllButOne},
  };
  constexpr size_t kSize = 136;
  static BlockPool<kSize> pool;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < 3; ++round) {
      std::vector<unsigned char*> blocks;
      for (size_t i = 0; i < c.count; ++i) {
        auto* block = static_cast<unsigned char*>(pool.Allocate());
        // The fill is the index modulo 256, so block 300 holds 44, as block 44 does. Overlap
        // between such a pair shows only in the address check below.
        std::memset(block, static_cast<int>(i & 0xFF), kSize);
        blocks.push_back(block);
      }
      std::set<unsigned char*> apart(blocks.begin(), blocks.end());
      ASSERT_EQ(apart.size(), blocks.size());
      // The set sorts by address, so comparing neighbours is enough to find an overlap.
      for (auto it = apart.begin(); it != apart.end() && std::next(it) != apart.end(); ++it) {
        ASSERT_GE(*std::next(it) - *it, static_cast<std::ptrdiff_t>(kSize));
      }
      std::vector<size_t> order;
      for (size_t i = 0; i < c.count; ++i) order.push_back(c.order == kReverse ? c.count - 1 - i : i);
      if (c.order == kOddFirst) {
        order.clear();
        for (size_t i = 1; i < c.count; i += 2) order.push_back(i);
        for (size_t i = 0; i < c.count; i += 2) order.push_back(i);
      }
      // For 500 blocks the survivor is 250; otherwise it is the count itself, an index no block
      // has.
      size_t survivor = c.order == kAllButOne ? c.count / 2 : c.count;
      for (size_t i : order) {
        // The bytes must be read before the block is freed, since the pool may reuse its memory
        // afterwards.
        for (size_t b = 0; b < kSize; ++b) ASSERT_EQ(blocks[i][b], static_cast<unsigned char>(i & 0xFF));
        if (i != survivor) pool.Free(blocks[i]);
      }
      if (survivor < c.count) {
        // New blocks next to the survivor leave it alone.
        std::vector<void*> more;
        for (size_t i = 0; i < 100; ++i) more.push_back(pool.Allocate());
        for (size_t b = 0; b < kSize; ++b) ASSERT_EQ(blocks[survivor][b], static_cast<unsigned char>(survivor & 0xFF));
        for (void* block : more) pool.Free(block);
        pool.Free(blocks[survivor]);
      }
    }
  }
}

}  // namespace
