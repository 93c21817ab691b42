#pragma once

#include "host/layout/PMRect.h"
#include "host/object/IPMUnknown.h"

// On a composed run: where it lies on the pasteboard.
class IWaxRunShape : public IPMUnknown {
 public:
  virtual PMRect GetBounds() const = 0;
};
