#pragma once

#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

class IZelcorFormula;
class IZelcorFunction;

// The list of recently used functions (IID_IZELCORFUNCTIONUSAGE), kept as function-boss class IDs.
class IZelcorFunctionUsage : public IPMUnknown {
 public:
  virtual int32 GetRecentFunctionCount() = 0;
  virtual IZelcorFunction* QueryNthRecentFunction(int32 n) = 0;
  virtual void Update(IZelcorFormula* formula) = 0;
};
