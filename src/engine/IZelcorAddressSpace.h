#pragma once

#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

// The size of the table that holds a cell (IID_IZELCORADDRESSSPACE, on the cell-content object).
class IZelcorAddressSpace : public IPMUnknown {
 public:
  // 0 on failure.
  virtual int32 GetRowCount() = 0;
  virtual int32 GetColCount() = 0;
};
