#pragma once

#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

class IZelcorContent;
struct ZelcorCellReads;
class ZelcorAddressTerm;
class ZelcorTerm;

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
  // What IZelcorContent::ReadAsNumber gives for the cell, read in one step: true with *number, or false
  // with the term in *term; false with *term nil when QueryContent(address, reads) finds no cell.
  virtual bool ReadNumber(ZelcorAddressTerm* address, ZelcorCellReads* reads, double* number, ZelcorTerm** term) = 0;
};
