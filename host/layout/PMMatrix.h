/*
 * Supplies the value type that page items use to map points and rectangles between coordinate
 * spaces; maps are chained with operator*, the innermost on the right.
 */
#pragma once

#include <algorithm>

#include "host/layout/PMRect.h"

// An affine map of the plane: (x, y) -> (a x + c y + tx, b x + d y + ty).
class PMMatrix {
 public:
  PMMatrix() : mA(1.0), mB(0.0), mC(0.0), mD(1.0), mTx(0.0), mTy(0.0) {}
  PMMatrix(PMReal a, PMReal b, PMReal c, PMReal d, PMReal tx, PMReal ty)
      : mA(a), mB(b), mC(c), mD(d), mTx(tx), mTy(ty) {}
  static PMMatrix Translation(PMReal tx, PMReal ty) { return PMMatrix(1.0, 0.0, 0.0, 1.0, tx, ty); }

  PMReal A() const { return mA; }
  PMReal B() const { return mB; }
  PMReal C() const { return mC; }
  PMReal D() const { return mD; }
  PMReal Tx() const { return mTx; }
  PMReal Ty() const { return mTy; }

  PMPoint Transform(const PMPoint& p) const {
    return PMPoint(mA * p.X() + mC * p.Y() + mTx, mB * p.X() + mD * p.Y() + mTy);
  }
  // The bounding box of the transformed rectangle's four corners.
  PMRect Transform(const PMRect& r) const {
    // All four corners are needed because a turn can swap sides: the quarter turn (x, y) -> (-y,
    // x) takes the rectangle (0, 0, 10, 4) to (-4, 0, 0, 10).
    const PMPoint corners[4] = {Transform(PMPoint(r.Left(), r.Top())), Transform(PMPoint(r.Right(), r.Top())),
                                Transform(PMPoint(r.Left(), r.Bottom())), Transform(PMPoint(r.Right(), r.Bottom()))};
    PMReal left = corners[0].X(), right = left, top = corners[0].Y(), bottom = top;
    for (const PMPoint& c : corners) {
      left = std::min(left, c.X());
      right = std::max(right, c.X());
      top = std::min(top, c.Y());
      bottom = std::max(bottom, c.Y());
    }
    return PMRect(left, top, right, bottom);
  }
  // This map applied after inner: (this * inner)(p) = this(inner(p)).
  PMMatrix operator*(const PMMatrix& inner) const {
    // Order matters: a move by (10, 0) times a doubling takes (3, 4) to (6, 8) and then to (16,
    // 8), while the doubling times the move gives (26, 8).
    return PMMatrix(mA * inner.mA + mC * inner.mB, mB * inner.mA + mD * inner.mB, mA * inner.mC + mC * inner.mD,
                    mB * inner.mC + mD * inner.mD, mA * inner.mTx + mC * inner.mTy + mTx,
                    mB * inner.mTx + mD * inner.mTy + mTy);
  }
  // An exact comparison without tolerance; SetInnerToParentMatrix uses it to skip a change that
  // changes nothing.
  bool operator==(const PMMatrix& o) const {
    return mA == o.mA && mB == o.mB && mC == o.mC && mD == o.mD && mTx == o.mTx && mTy == o.mTy;
  }

 private:
  PMReal mA, mB, mC, mD, mTx, mTy;
};
