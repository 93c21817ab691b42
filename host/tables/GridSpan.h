#pragma once

#include "host/object/HostTypes.h"

// How many rows and columns a cell covers from its anchor.
struct GridSpan {
  int32 rowSpan = 1;
  int32 colSpan = 1;
  constexpr GridSpan() = default;
  constexpr GridSpan(int32 rows, int32 cols) : rowSpan(rows), colSpan(cols) {}
  constexpr bool operator==(const GridSpan& other) const {
    return rowSpan == other.rowSpan && colSpan == other.colSpan;
  }
  constexpr bool operator!=(const GridSpan& other) const { return !(*this == other); }
};
