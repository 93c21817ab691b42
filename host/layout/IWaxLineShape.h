#pragma once

#include "host/layout/PMRect.h"
#include "host/object/IPMUnknown.h"

// On a composed line: where it lies on the pasteboard.
class IWaxLineShape : public IPMUnknown {
 public:
  virtual PMRect GetBounds() const = 0;
};
