#pragma once

#include <algorithm>

#include "host/layout/PMPoint.h"

// An axis-aligned rectangle: left, top, right, bottom, with top above bottom (smaller y).
class PMRect {
 public:
  PMRect() : mLeft(0.0), mTop(0.0), mRight(0.0), mBottom(0.0) {}
  PMRect(PMReal left, PMReal top, PMReal right, PMReal bottom)
      : mLeft(std::min(left, right)),
        mTop(std::min(top, bottom)),
        mRight(std::max(left, right)),
        mBottom(std::max(top, bottom)) {}

  PMReal Left() const { return mLeft; }
  PMReal Top() const { return mTop; }
  PMReal Right() const { return mRight; }
  PMReal Bottom() const { return mBottom; }
  PMReal Width() const { return mRight - mLeft; }
  PMReal Height() const { return mBottom - mTop; }
  PMPoint LeftTop() const { return PMPoint(mLeft, mTop); }
  PMPoint GetCenter() const { return PMPoint((mLeft + mRight) / 2.0, (mTop + mBottom) / 2.0); }
  // Edges count as inside, so that a point on the border of two pages belongs to both.
  bool PointIn(const PMPoint& p) const {
    return p.X() >= mLeft && p.X() <= mRight && p.Y() >= mTop && p.Y() <= mBottom;
  }
  void MoveRel(PMReal dx, PMReal dy) {
    mLeft += dx;
    mRight += dx;
    mTop += dy;
    mBottom += dy;
  }
  bool operator==(const PMRect& other) const {
    return mLeft == other.mLeft && mTop == other.mTop && mRight == other.mRight && mBottom == other.mBottom;
  }
  bool operator!=(const PMRect& other) const { return !(*this == other); }

 private:
  PMReal mLeft;
  PMReal mTop;
  PMReal mRight;
  PMReal mBottom;
};
