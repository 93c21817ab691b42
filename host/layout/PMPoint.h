#pragma once

#include "host/object/HostTypes.h"

// A point in some coordinate space; y grows downwards, as on a page.
class PMPoint {
 public:
  PMPoint() : mX(0.0), mY(0.0) {}
  PMPoint(PMReal x, PMReal y) : mX(x), mY(y) {}
  PMReal X() const { return mX; }
  PMReal Y() const { return mY; }
  void X(PMReal x) { mX = x; }
  void Y(PMReal y) { mY = y; }
  bool operator==(const PMPoint& other) const { return mX == other.mX && mY == other.mY; }
  bool operator!=(const PMPoint& other) const { return !(*this == other); }

 private:
  PMReal mX;
  PMReal mY;
};
