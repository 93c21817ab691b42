#pragma once

#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

// On a table model (IID_IZELCORTEXTINDEXDATA): the text index of the table's anchor in its story.
class IZelcorTextIndexData : public IPMUnknown {
 public:
  // 0 when it cannot be found.
  virtual int32 GetTextIndex() = 0;
};
