#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "host/object/HostTypes.h"

// Lengths of a growing sequence of slots with sums and search in logarithmic time (a Fenwick tree).
// Slots are only appended; a slot that goes keeps its place with length 0.
class SpanTree {
 public:
  size_t Size() const { return mTree.size() - 1; }
  int64 Total() const { return mTotal; }
  // Grows with every change of a length, so that a position found before can be checked.
  uint64 Generation() const { return mGeneration; }
  void Clear() {
    mTree.assign(1, 0);
    mTotal = 0;
    mTop = 0;
    ++mGeneration;
  }
  void Append(int64 value) {
    const size_t i = mTree.size();
    const size_t low = i & (~i + 1);
    // The new node covers the slots (i - low, i]: its own value and the nodes that cover the ones before
    // it in that range, a walk of log2(low) steps (one on average).
    int64 node = value;
    for (size_t j = i - 1; j > i - low; j -= j & (~j + 1)) node += mTree[j];
    mTree.push_back(node);
    mTotal += value;
    if (mTop == 0 || mTop * 2 < mTree.size()) mTop = mTop == 0 ? 1 : mTop * 2;
    ++mGeneration;
  }
  void Add(size_t slot, int64 delta) {
    for (size_t i = slot + 1; i < mTree.size(); i += i & (~i + 1)) mTree[i] += delta;
    mTotal += delta;
    ++mGeneration;
  }
  // Adds each delta to its slot. Many at once take two passes over the tree, back to the slots' own
  // lengths and up again, instead of a walk each.
  void AddEach(const std::vector<std::pair<size_t, int64>>& deltas) {
    const size_t size = mTree.size();
    size_t depth = 1;
    while ((size_t(1) << depth) < size) ++depth;
    if (deltas.size() * depth < 2 * size) {
      for (const auto& delta : deltas) Add(delta.first, delta.second);
      return;
    }
    for (size_t i = size - 1; i > 0; --i) {
      const size_t parent = i + (i & (~i + 1));
      if (parent < size) mTree[parent] -= mTree[i];
    }
    for (const auto& delta : deltas) {
      mTree[delta.first + 1] += delta.second;
      mTotal += delta.second;
    }
    for (size_t i = 1; i < size; ++i) {
      const size_t parent = i + (i & (~i + 1));
      if (parent < size) mTree[parent] += mTree[i];
    }
    ++mGeneration;
  }
  // The sum of the slots before slot.
  int64 Prefix(size_t slot) const {
    int64 sum = 0;
    for (size_t i = slot; i > 0; i -= i & (~i + 1)) sum += mTree[i];
    return sum;
  }
  // The slot whose range holds the position (0 <= position < Total()), its start in *start.
  size_t Find(int64 position, int64* start) const {
    size_t at = 0;
    int64 before = 0;
    const size_t size = mTree.size();
    for (size_t step = mTop; step > 0; step /= 2) {
      if (at + step < size && before + mTree[at + step] <= position) {
        at += step;
        before += mTree[at];
      }
    }
    if (start != nullptr) *start = before;
    return at;  // slots before it sum to at most position; this one reaches past it
  }

 private:
  std::vector<int64> mTree{0};  // 1-based
  int64 mTotal = 0;
  size_t mTop = 0;  // the largest power of two below mTree.size(), 0 when empty
  uint64 mGeneration = 0;
};
