#pragma once

#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

class IZelcorContent;
class ZelcorAddressTerm;

// Finds the cell that an address names in the table of a context (IID_IZELCORADDRESSRESOLVER).
class IZelcorAddressResolver : public IPMUnknown {
 public:
  // Counted, or nil when the context holds no such cell.
  virtual IZelcorContent* QueryContent(ZelcorAddressTerm* address) = 0;
};
