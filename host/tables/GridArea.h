/*
 * Describes a rectangle of cells by half-open bounds, so spans are plain differences and
 * neighbouring areas can share a bound without sharing a cell. The bounds are stored as given,
 * neither checked nor put in order.
 */
#pragma once

#include "host/tables/GridAddress.h"
#include "host/tables/GridSpan.h"

// A block of cells: rows topRow up to, not including, bottomRow; columns leftCol up to rightCol. The
// default area has all four coordinates kBadCoord.
struct GridArea {
  int32 topRow = kBadCoord;
  int32 leftCol = kBadCoord;
  int32 bottomRow = kBadCoord;
  int32 rightCol = kBadCoord;
  constexpr GridArea() = default;
  constexpr GridArea(int32 top, int32 left, int32 bottom, int32 right)
      : topRow(top), leftCol(left), bottomRow(bottom), rightCol(right) {}
  // An anchor at (1, 4) with a span of 2 rows and 3 columns gives bottomRow 3 and rightCol 7.
  GridArea(const GridAddress& anchor, const GridSpan& span)
      : topRow(anchor.row),
        leftCol(anchor.col),
        bottomRow(anchor.row + span.rowSpan),
        rightCol(anchor.col + span.colSpan) {}
  constexpr int32 GetRowSpan() const { return bottomRow - topRow; }
  constexpr int32 GetColSpan() const { return rightCol - leftCol; }
  // Reversed bounds count as empty too, and so does the default area, whose spans are -1 - -1 = 0.
  constexpr bool IsEmpty() const { return GetRowSpan() <= 0 || GetColSpan() <= 0; }
  constexpr GridAddress GetTopLeft() const { return GridAddress(topRow, leftCol); }
  constexpr bool Contains(const GridAddress& cell) const {
    return cell.row >= topRow && cell.row < bottomRow && cell.col >= leftCol && cell.col < rightCol;
  }
  // Compares bounds, not the cells covered, so two empty areas can be unequal.
  constexpr bool operator==(const GridArea& other) const {
    return topRow == other.topRow && leftCol == other.leftCol && bottomRow == other.bottomRow &&
           rightCol == other.rightCol;
  }
  constexpr bool operator!=(const GridArea& other) const { return !(*this == other); }
};
