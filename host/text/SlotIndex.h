#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "host/object/HostTypes.h"

// Keys (thread IDs, UID values) to slots: no allocation per key. Keys come mostly in increasing runs
// (IDs and UIDs are handed out in order), so a key from the first one on sits in an array by key while
// that array stays dense, and neighbouring keys share memory; other keys go to a flat hash table, where
// a lookup is a hash and a short probe. Slots go up to kMaxSlot.
class SlotIndex {
 public:
  static constexpr size_t kNone = ~size_t(0);
  static constexpr size_t kMaxSlot = 0xFFFFFFFDu;

  size_t Find(uint32 key) const {
    const uint32 at = key - mBase;  // keys below the base wrap beyond the end
    if (at < mDirect.size()) {
      const uint32 slot = mDirect[at];
      return slot == kEmpty ? kNone : slot;
    }
    return mHashCount == 0 ? kNone : FindHashed(key);
  }
  void Set(uint32 key, size_t slot) {
    const uint32 at = key - mBase;
    if (at < mDirect.size()) {
      uint32& place = mDirect[at];
      if (place == kEmpty) ++mCount;
      place = static_cast<uint32>(slot);
      return;
    }
    if (TakeInDirect(key)) {
      uint32& place = mDirect[key - mBase];  // the key may have come from the hash table
      if (place == kEmpty) ++mCount;
      place = static_cast<uint32>(slot);
      return;
    }
    SetHashed(key, slot);
  }
  void Erase(uint32 key) {
    const uint32 at = key - mBase;
    if (at < mDirect.size()) {
      uint32& place = mDirect[at];
      if (place != kEmpty) --mCount;
      place = kEmpty;
      return;
    }
    if (mHashCount != 0) EraseHashed(key);
  }
  // Room for count more keys without growing.
  void Reserve(size_t count) {
    if (mHashCount == 0 && mEntries.empty()) {
      mDirect.reserve(mDirect.size() + count);
    } else if ((mUsed + count) * 4 > mEntries.size() * 3) {
      Grow(count);
    }
  }
  void Clear() {
    mDirect.clear();
    mBase = 0;
    mEntries.clear();
    mUsed = mCount = mHashCount = 0;
    mHashLow = kNone;
  }
  size_t Count() const { return mCount; }

 private:
  // A slot of kEmpty tells an empty place, kErased an erased one of the hash table.
  static constexpr uint32 kEmpty = 0xFFFFFFFFu;
  static constexpr uint32 kErased = 0xFFFFFFFEu;
  // The array by key holds at least one key in kDensity places, beyond a small start.
  static constexpr size_t kDensity = 4;
  static constexpr size_t kDirectStart = 64;
  struct Entry {
    uint32 key = 0;
    uint32 slot = kEmpty;
  };

  // Whether the array by key grows to hold the key, which is not in it; keys of the hash table it then
  // covers move into it.
  bool TakeInDirect(uint32 key) {
    if (mDirect.empty() && mCount == 0) {
      mBase = key;
      mHashLow = kNone;
    }
    // Keys below the base are far beyond the array's end.
    const size_t needed = size_t(key - mBase) + 1, allowed = (mCount + 1) * kDensity + kDirectStart;
    if (needed > allowed) return false;
    mDirect.resize(std::max(needed, std::min(2 * mDirect.size(), allowed)), kEmpty);
    if (mHashLow < mDirect.size()) TakeHashedInDirect();
    return true;
  }
  void TakeHashedInDirect() {
    mHashLow = kNone;
    for (Entry& entry : mEntries) {
      if (entry.slot >= kErased) continue;
      const size_t at = entry.key - mBase;
      if (at >= mDirect.size()) {
        mHashLow = std::min(mHashLow, at);
        continue;
      }
      mDirect[at] = entry.slot;
      entry.slot = kErased;
      --mHashCount;
    }
    if (mHashCount == 0) {
      mEntries.clear();
      mUsed = 0;
    } else {
      Grow(0);  // without the erased places
    }
  }

  size_t FindHashed(uint32 key) const {
    for (size_t i = Home(key);; i = (i + 1) & (mEntries.size() - 1)) {
      const Entry& entry = mEntries[i];
      if (entry.key == key && entry.slot < kErased) return entry.slot;
      if (entry.slot == kEmpty) return kNone;
    }
  }
  void SetHashed(uint32 key, size_t slot) {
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
    ++mHashCount;
    mHashLow = std::min(mHashLow, size_t(key - mBase));
  }
  void EraseHashed(uint32 key) {
    for (size_t i = Home(key);; i = (i + 1) & (mEntries.size() - 1)) {
      Entry& entry = mEntries[i];
      if (entry.slot == kEmpty) return;
      if (entry.key == key && entry.slot != kErased) {
        entry.slot = kErased;
        --mCount;
        --mHashCount;
        return;
      }
    }
  }
  size_t Home(uint32 key) const {
    return static_cast<size_t>((uint64(key) * 0x9E3779B97F4A7C15ull) >> 32) & (mEntries.size() - 1);
  }
  void Grow(size_t more = 1) {
    // Twice the keys held and to come, at least 16 places, a power of two; erased places go.
    size_t size = 16;
    while (size * 3 < (mHashCount + more) * 4 * 2) size *= 2;
    std::vector<Entry> old(size);
    old.swap(mEntries);
    // Each key is held once and the new table has no erased place: it takes the first empty place.
    for (const Entry& entry : old) {
      if (entry.slot >= kErased) continue;
      size_t i = Home(entry.key);
      while (mEntries[i].slot != kEmpty) i = (i + 1) & (size - 1);
      mEntries[i] = entry;
    }
    mUsed = mHashCount;
  }

  std::vector<uint32> mDirect;  // the slot of key mBase + i at i, or kEmpty
  uint32 mBase = 0;
  std::vector<Entry> mEntries;  // the other keys; a power of two in size, or empty
  size_t mUsed = 0;             // places of mEntries not empty, erased ones included
  size_t mHashCount = 0;        // keys in mEntries
  size_t mCount = 0;            // keys in all
  size_t mHashLow = kNone;      // at most the least key - mBase of mEntries; kNone when empty
};
