#pragma once

#include "host/layout/PMMatrix.h"
#include "host/object/IPMUnknown.h"

// The shape of a page item in its own inner coordinates.
class IGeometry : public IPMUnknown {
 public:
  virtual PMRect GetPathBoundingBox() const = 0;
  // The bounding box of the path under a matrix, e.g. the item's inner-to-pasteboard matrix.
  virtual PMRect GetBBox(const PMMatrix& transform) const = 0;
  virtual void SetPathBoundingBox(const PMRect& bounds) = 0;
};
