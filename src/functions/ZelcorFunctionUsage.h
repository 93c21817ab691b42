#pragma once

#include <vector>

#include "host/object/CPMUnknown.h"
#include "src/functions/IZelcorFunctionUsage.h"

class IPMStream;

// The stored recent-function list. Nothing records usage yet, so the list only changes when read.
class ZelcorFunctionUsage : public CPMUnknown<IZelcorFunctionUsage> {
 public:
  explicit ZelcorFunctionUsage(IPMUnknown* boss) : CPMUnknown<IZelcorFunctionUsage>(boss) {}

  int32 GetRecentFunctionCount() override { return static_cast<int32>(mRecentFunctions.size()); }
  IZelcorFunction* QueryNthRecentFunction(int32) override { return nullptr; }
  void Update(IZelcorFormula*) override {}

  // An int32 count, then the class IDs in list order.
  void ReadWrite(IPMStream* stream, ImplementationID implementation);

 private:
  std::vector<ClassID> mRecentFunctions;
};
