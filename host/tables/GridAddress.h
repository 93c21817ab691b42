#pragma once

#include "host/object/HostTypes.h"

constexpr int32 kBadCoord = -1;

// A cell position in a table, counted from 0.
struct GridAddress {
  int32 row = kBadCoord;
  int32 col = kBadCoord;
  constexpr GridAddress() = default;
  constexpr GridAddress(int32 r, int32 c) : row(r), col(c) {}
  constexpr bool operator==(const GridAddress& other) const { return row == other.row && col == other.col; }
  constexpr bool operator!=(const GridAddress& other) const { return !(*this == other); }
  constexpr bool operator<(const GridAddress& other) const {
    return row != other.row ? row < other.row : col < other.col;
  }
};

// The address that names no cell.
constexpr GridAddress kBadGridAddress(kBadCoord, kBadCoord);
