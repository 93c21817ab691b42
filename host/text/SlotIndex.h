#pragma once

#include <cstddef>
#include <vector>

#include "host/object/HostTypes.h"

// Keys (thread IDs, UID values) to slots in one flat table: no allocation per key, and a lookup is a
// hash and a short probe.
class SlotIndex {
 public:
  static constexpr size_t kNone = ~size_t(0);

  size_t Find(uint32 key) const {
    if (mEntries.empty()) return kNone;
    const uint64 tag = Tag(key);
    for (size_t i = Home(key);; i = (i + 1) & (mEntries.size() - 1)) {
      const Entry& entry = mEntries[i];
      if (entry.tag == tag) return entry.slot;
      if (entry.tag == kEmpty) return kNone;
    }
  }
  void Set(uint32 key, size_t slot) {
    if ((mUsed + 1) * 4 > mEntries.size() * 3) Grow();
    const uint64 tag = Tag(key);
    Entry* free = nullptr;
    for (size_t i = Home(key);; i = (i + 1) & (mEntries.size() - 1)) {
      Entry& entry = mEntries[i];
      if (entry.tag == tag) {
        entry.slot = slot;
        return;
      }
      if (entry.tag == kErased && free == nullptr) free = &entry;
      if (entry.tag == kEmpty) {
        if (free == nullptr) {
          free = &entry;
          ++mUsed;
        }
        break;
      }
    }
    free->tag = tag;
    free->slot = slot;
    ++mCount;
  }
  void Erase(uint32 key) {
    if (mEntries.empty()) return;
    const uint64 tag = Tag(key);
    for (size_t i = Home(key);; i = (i + 1) & (mEntries.size() - 1)) {
      Entry& entry = mEntries[i];
      if (entry.tag == kEmpty) return;
      if (entry.tag == tag) {
        entry.tag = kErased;
        --mCount;
        return;
      }
    }
  }
  // Room for count more keys without growing.
  void Reserve(size_t count) {
    if ((mUsed + count) * 4 > mEntries.size() * 3) Grow(count);
  }
  void Clear() {
    mEntries.clear();
    mUsed = mCount = 0;
  }
  size_t Count() const { return mCount; }

 private:
  // A key's tag is the key plus one, so that no tag is empty or erased.
  static constexpr uint64 kEmpty = 0;
  static constexpr uint64 kErased = ~uint64(0);
  struct Entry {
    uint64 tag = kEmpty;
    size_t slot = 0;
  };
  static uint64 Tag(uint32 key) { return uint64(key) + 1; }
  size_t Home(uint32 key) const {
    return static_cast<size_t>((uint64(key) * 0x9E3779B97F4A7C15ull) >> 32) & (mEntries.size() - 1);
  }
  void Grow(size_t more = 1) {
    // Twice the keys held and to come, at least 16 places, a power of two; erased places go.
    size_t size = 16;
    while (size * 3 < (mCount + more) * 4 * 2) size *= 2;
    std::vector<Entry> old(size);
    old.swap(mEntries);
    mUsed = mCount = 0;
    for (const Entry& entry : old) {
      if (entry.tag != kEmpty && entry.tag != kErased) Set(static_cast<uint32>(entry.tag - 1), entry.slot);
    }
  }

  std::vector<Entry> mEntries;  // a power of two in size, or empty
  size_t mUsed = 0;             // places not empty, erased ones included
  size_t mCount = 0;
};
