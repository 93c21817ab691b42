#pragma once

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

// The link from each marker of a formula span to the other (IID_IZELCORFORMULAOTHERMARKERDATA): on the
// start marker it names the end marker, on the end marker the start marker, in the same database.
class IZelcorFormulaOtherMarkerData : public IPMUnknown {
 public:
  // Marks the object dirty and stores the UID on every call, also when it is unchanged.
  virtual void SetOtherMarkerUID(UID other) = 0;
  // kInvalidUID while the link was never set.
  virtual UID GetOtherMarkerUID() const = 0;
};
