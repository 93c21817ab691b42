#pragma once

#include <cstddef>
#include <vector>

#include "host/object/HostTypes.h"

// Keys (thread IDs, UID values) to slots in one flat table: no allocation per key, and a lookup is a
// hash and a short probe. A place is a key and its slot in eight bytes: slots go up to kMaxSlot.
class SlotIndex {
 public:
  static constexpr size_t kNone = ~size_t(0);
  static constexpr size_t kMaxSlot = 0xFFFFFFFDu;

  size_t Find(uint32 key) const {
    if (mEntries.empty()) return kNone;
    for (size_t i = Home(key);; i = (i + 1) & (mEntries.size() - 1)) {
      const Entry& entry = mEntries[i];
      if (entry.key == key && entry.slot < kErased) return entry.slot;
      if (entry.slot == kEmpty) return kNone;
    }
  }
  void Set(uint32 key, size_t slot) {
    if ((mUsed + 1) * 4 > mEntries.size() * 3) Grow();
    Entry* free = nullptr;
    for (size_t i = Home(key);; i = (i + 1) & (mEntries.size() - 1)) {
      Entry& entry = mEntries[i];
      if (entry.slot == kEmpty) {
        if (free == nullptr) {
          free = &entry;
          ++mUsed;
        }
        break;
      }
      if (entry.slot == kErased) {
        if (free == nullptr) free = &entry;
      } else if (entry.key == key) {
        entry.slot = static_cast<uint32>(slot);
        return;
      }
    }
    free->key = key;
    free->slot = static_cast<uint32>(slot);
    ++mCount;
  }
  void Erase(uint32 key) {
    if (mEntries.empty()) return;
    for (size_t i = Home(key);; i = (i + 1) & (mEntries.size() - 1)) {
      Entry& entry = mEntries[i];
      if (entry.slot == kEmpty) return;
      if (entry.key == key && entry.slot != kErased) {
        entry.slot = kErased;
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
  // A place's slot tells an empty or erased place.
  static constexpr uint32 kEmpty = 0xFFFFFFFFu;
  static constexpr uint32 kErased = 0xFFFFFFFEu;
  struct Entry {
    uint32 key = 0;
    uint32 slot = kEmpty;
  };
  size_t Home(uint32 key) const {
    return static_cast<size_t>((uint64(key) * 0x9E3779B97F4A7C15ull) >> 32) & (mEntries.size() - 1);
  }
  void Grow(size_t more = 1) {
    // Twice the keys held and to come, at least 16 places, a power of two; erased places go.
    size_t size = 16;
    while (size * 3 < (mCount + more) * 4 * 2) size *= 2;
    std::vector<Entry> old(size);
    old.swap(mEntries);
    // Each key is held once and the new table has no erased place: it takes the first empty place.
    for (const Entry& entry : old) {
      if (entry.slot >= kErased) continue;
      size_t i = Home(entry.key);
      while (mEntries[i].slot != kEmpty) i = (i + 1) & (size - 1);
      mEntries[i] = entry;
    }
    mUsed = mCount;
  }

  std::vector<Entry> mEntries;  // a power of two in size, or empty
  size_t mUsed = 0;             // places not empty, erased ones included
  size_t mCount = 0;
};
