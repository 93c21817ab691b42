#pragma once

#include "host/object/CPMUnknown.h"
#include "src/engine/IZelcorAddressSpace.h"

// On a cell-content object: the size of the table that holds the cell.
class ZelcorAddressSpace : public CPMUnknown<IZelcorAddressSpace> {
 public:
  explicit ZelcorAddressSpace(IPMUnknown* boss) : CPMUnknown<IZelcorAddressSpace>(boss) {}

  int32 GetRowCount() override;
  int32 GetColCount() override;
};
