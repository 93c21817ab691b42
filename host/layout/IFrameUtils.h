#pragma once

#include "host/object/IPMUnknown.h"

// On the utilities boss.
class IFrameUtils : public IPMUnknown {
 public:
  // True for a frame on a spread whose first child is a text area.
  virtual bool16 IsTextFrame(const IPMUnknown* pageItem) const = 0;
};
