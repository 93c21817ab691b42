#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "host/text/SpanTree.h"

namespace {

// Sums and searches agree with a plain list of lengths while slots are appended, changed between the
// appends (the nodes an append builds take the changed lengths) and emptied.
TEST(SpanTreeTest, AnswersAsAPlainListThroughAppendsAndChanges) {
  const struct {
    const char* what;
    size_t slots;
    int changeEvery;  // 0: no changes between appends
  } cases[] = {
      {"one slot", 1, 0},
      {"up to a power of two", 64, 0},
      {"past a power of two", 65, 0},
      {"many, no changes", 1000, 0},
      {"many, a change after every append", 1000, 1},
      {"many, a change after every seventh append", 1000, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SpanTree tree;
    std::vector<int64> lengths;
    std::mt19937 random(11);
    auto check = [&] {
      ASSERT_EQ(tree.Size(), lengths.size());
      int64 before = 0;
      for (size_t slot = 0; slot <= lengths.size(); ++slot) {
        ASSERT_EQ(tree.Prefix(slot), before) << "slot " << slot;
        if (slot < lengths.size()) before += lengths[slot];
      }
      ASSERT_EQ(tree.Total(), before);
      // Each position is found in the slot that holds it (empty slots hold none).
      int64 start = 0;
      for (size_t slot = 0; slot < lengths.size(); start += lengths[slot], ++slot) {
        for (int64 position = start; position < start + lengths[slot]; position += 1 + lengths[slot] / 3) {
          int64 found = -1;
          ASSERT_EQ(tree.Find(position, &found), slot) << "position " << position;
          ASSERT_EQ(found, start);
        }
      }
    };
    for (size_t i = 0; i < c.slots; ++i) {
      const int64 length = 1 + static_cast<int64>(random() % 9);
      tree.Append(length);
      lengths.push_back(length);
      if (c.changeEvery != 0 && i % static_cast<size_t>(c.changeEvery) == 0) {
        const size_t slot = random() % lengths.size();
        // Grow, shrink or empty the slot.
        const int64 delta = (random() % 3 == 0) ? -lengths[slot] : static_cast<int64>(random() % 5) - 1;
        if (lengths[slot] + delta >= 0) {
          tree.Add(slot, delta);
          lengths[slot] += delta;
        }
      }
      if (i < 70 || i % 97 == 0) check();
    }
    check();
    ASSERT_EQ(tree.Total(), std::accumulate(lengths.begin(), lengths.end(), int64(0)));
  }
}

// Changes of many slots at once (two passes over the tree) and of a few (a walk each) leave the sums
// and searches a plain list gives, and the generation grows.
TEST(SpanTreeTest, ChangesAtOnceAnswerAsAPlainList) {
  const struct {
    const char* what;
    size_t slots;
    size_t changes;  // with repeats of a slot
  } cases[] = {
      {"one slot, one change", 1, 1},           {"a few of many", 1000, 3},
      {"every slot of a power of two", 64, 64}, {"every slot past a power of two", 65, 65},
      {"more changes than slots", 333, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SpanTree tree;
    std::vector<int64> lengths;
    std::mt19937 random(5);
    for (size_t i = 0; i < c.slots; ++i) {
      lengths.push_back(static_cast<int64>(random() % 4));
      tree.Append(lengths.back());
    }
    std::vector<std::pair<size_t, int64>> deltas;
    for (size_t i = 0; i < c.changes; ++i) {
      const size_t slot = c.changes >= c.slots && i < c.slots ? i : random() % c.slots;
      const int64 delta = static_cast<int64>(random() % 7);
      deltas.emplace_back(slot, delta);
      lengths[slot] += delta;
    }
    const uint64 generation = tree.Generation();
    tree.AddEach(deltas);
    EXPECT_GT(tree.Generation(), generation);
    int64 before = 0;
    for (size_t slot = 0; slot <= lengths.size(); ++slot) {
      ASSERT_EQ(tree.Prefix(slot), before) << "slot " << slot;
      if (slot == lengths.size()) break;
      if (lengths[slot] > 0) {
        int64 found = -1;
        ASSERT_EQ(tree.Find(before + lengths[slot] - 1, &found), slot);
        ASSERT_EQ(found, before);
      }
      before += lengths[slot];
    }
    ASSERT_EQ(tree.Total(), before);
    // Appends after the change build on the changed lengths.
    tree.Append(3);
    ASSERT_EQ(tree.Prefix(lengths.size()), before);
    ASSERT_EQ(tree.Total(), before + 3);
  }
}

}  // namespace
