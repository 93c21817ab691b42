#pragma once

#include "host/object/CPMUnknown.h"
#include "src/celltext/IZelcorTextIndexData.h"

// A table's text index in its story, asked of the host's table utilities each time.
class ZelcorTextIndexData : public CPMUnknown<IZelcorTextIndexData> {
 public:
  explicit ZelcorTextIndexData(IPMUnknown* boss) : CPMUnknown<IZelcorTextIndexData>(boss) {}

  int32 GetTextIndex() override;
};
