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
