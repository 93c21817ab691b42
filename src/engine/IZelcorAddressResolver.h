#pragma once

#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

class IZelcorContent;
struct ZelcorCellReads;
class ZelcorAddressTerm;

// Finds the cell that an address names in the table of a context (IID_IZELCORADDRESSRESOLVER).
class IZelcorAddressResolver : public IPMUnknown {
 public:
  // Counted, or nil when the context holds no such cell.
  virtual IZelcorContent* QueryContent(ZelcorAddressTerm* address) = 0;
  // The same, with what the earlier reads of one evaluation found kept in reads (nil: nothing kept).
  virtual IZelcorContent* QueryContent(ZelcorAddressTerm* address, ZelcorCellReads* reads) {
    (void)reads;
    return QueryContent(address);
  }
};
