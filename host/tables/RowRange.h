#pragma once

#include "host/object/HostTypes.h"

// A run of rows (or, as ColRange, of columns): the first one, counted from 0, and how many.
struct RowRange {
  int32 start = 0;
  int32 count = 0;
  constexpr RowRange() = default;
  constexpr RowRange(int32 s, int32 c) : start(s), count(c) {}
  constexpr int32 End() const { return start + count; }
  constexpr bool operator==(const RowRange& other) const { return start == other.start && count == other.count; }
};
using ColRange = RowRange;
