#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "host/text/SlotIndex.h"

namespace {

// The index answers as a hash map would through sets, overwrites, erasures and growth, for keys that
// crowd the same places as well as spread ones.
TEST(SlotIndexTest, AnswersAsAMapThroughEveryChange) {
  const struct {
    const char* what;
    std::vector<uint32> keys;
  } cases[] = {
      {"dense from zero",
       [] {
         std::vector<uint32> keys;
         for (uint32 k = 0; k < 300; ++k) keys.push_back(k);
         return keys;
       }()},
      {"far apart, one place apart in the hash",
       [] {
         std::vector<uint32> keys;
         for (uint32 k = 0; k < 200; ++k) keys.push_back(k << 20);
         return keys;
       }()},
      {"the largest keys", {0xFFFFFFFFu, 0xFFFFFFFEu, 0u, 1u, 0x80000000u}},
      {"a run far from zero, keys below it and far beyond",
       [] {
         std::vector<uint32> keys;
         for (uint32 k = 24000; k < 24300; ++k) keys.push_back(k);
         for (uint32 k = 5; k < 60; k += 3) keys.push_back(k);
         keys.push_back(1u << 30);
         return keys;
       }()},
      {"a run across the largest key to zero",
       [] {
         std::vector<uint32> keys;
         for (uint32 k = 0xFFFFFF00u; k != 0; ++k) keys.push_back(k);
         for (uint32 k = 0; k < 100; ++k) keys.push_back(k);
         return keys;
       }()},
      {"one key", {7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SlotIndex index;
    std::unordered_map<uint32, size_t> expected;
    std::mt19937 random(5);
    auto check = [&] {
      ASSERT_EQ(index.Count(), expected.size());
      for (uint32 key : c.keys) {
        auto found = expected.find(key);
        ASSERT_EQ(index.Find(key), found == expected.end() ? SlotIndex::kNone : found->second) << key;
      }
    };
    check();
    for (int32 round = 0; round < 2000; ++round) {
      const uint32 key = c.keys[random() % c.keys.size()];
      switch (random() % 4) {
        case 0:
          index.Erase(key);
          expected.erase(key);
          break;
        default: {
          const size_t slot = random() % 1000;
          index.Set(key, slot);
          expected[key] = slot;
        }
      }
      if (round % 97 == 0) check();
    }
    check();
    // Everything erased and set again: erased places are found again, never answered.
    for (uint32 key : c.keys) {
      index.Erase(key);
      expected.erase(key);
    }
    check();
    for (uint32 key : c.keys) {
      index.Set(key, key % 13);
      expected[key] = key % 13;
    }
    check();
    index.Clear();
    expected.clear();
    check();
  }
}

// Keys set mostly in increasing order, as IDs and UIDs come: runs too sparse for the array by key, and
// keys beyond its end that it reaches later, are still found, also after erasures.
TEST(SlotIndexTest, AnswersAsAMapForKeysInIncreasingRuns) {
  const struct {
    const char* what;
    std::vector<std::pair<uint32, uint32>> runs;  // keys from first to last, by step 1
    uint32 step;
  } cases[] = {
      {"a run, keys far beyond, then the run up to and past them", {{1000, 1100}, {3000, 3010}, {1100, 3500}}, 1},
      {"sparse, then the gaps filled", {{0, 4000}, {1, 4000}}, 5},
      {"high keys first, then low ones", {{50000, 50500}, {0, 600}, {50500, 51000}}, 1},
      {"every eighth UID", {{7, 20000}}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SlotIndex index;
    std::unordered_map<uint32, size_t> expected;
    auto check = [&] {
      ASSERT_EQ(index.Count(), expected.size());
      for (const auto& run : c.runs) {
        for (uint32 key = run.first > 0 ? run.first - 1 : 0; key <= run.second + 1; ++key) {
          auto found = expected.find(key);
          ASSERT_EQ(index.Find(key), found == expected.end() ? SlotIndex::kNone : found->second) << key;
        }
      }
    };
    size_t slot = 0;
    for (const auto& run : c.runs) {
      for (uint32 key = run.first; key < run.second; key += c.step) {
        index.Set(key, slot);
        expected[key] = slot++;
        if (key % 7 == 3) {
          index.Erase(key - 3);
          expected.erase(key - 3);
        }
      }
      check();
    }
    for (const auto& run : c.runs) {
      for (uint32 key = run.first; key < run.second; key += 2) {
        index.Erase(key);
        expected.erase(key);
      }
    }
    check();
  }
}

// Slots up to the largest one come back whole, and key 0 is not found in places never set.
TEST(SlotIndexTest, KeepsTheLargestSlotsAndTellsKeyZeroFromEmptyPlaces) {
  SlotIndex index;
  index.Set(5, 1);
  EXPECT_EQ(index.Find(0), SlotIndex::kNone);
  const struct {
    uint32 key;
    size_t slot;
  } cases[] = {{0, SlotIndex::kMaxSlot}, {0xFFFFFFFFu, SlotIndex::kMaxSlot - 1}, {7, 0}, {5, 0x80000000u}};
  for (const auto& c : cases) index.Set(c.key, c.slot);
  // Through growth too.
  for (uint32 key = 100; key < 400; ++key) index.Set(key, key);
  for (const auto& c : cases) EXPECT_EQ(index.Find(c.key), c.slot) << c.key;
  index.Erase(0);
  EXPECT_EQ(index.Find(0), SlotIndex::kNone);
  EXPECT_EQ(index.Find(0xFFFFFFFFu), SlotIndex::kMaxSlot - 1);
}

}  // namespace
