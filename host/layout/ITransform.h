#pragma once

#include "host/layout/PMMatrix.h"
#include "host/object/IPMUnknown.h"

// Where a page item sits in its parent: the map from its inner coordinates to its parent's.
class ITransform : public IPMUnknown {
 public:
  virtual PMMatrix GetInnerToParentMatrix() const = 0;
  virtual void SetInnerToParentMatrix(const PMMatrix& matrix) = 0;
  // Moves the item in its parent's coordinates.
  virtual void Translate(PMReal dx, PMReal dy) = 0;
};

// The map from an item's inner coordinates to the pasteboard: its own transform and its ancestors'.
PMMatrix InnerToPasteboardMatrix(const ITransform* transform);
