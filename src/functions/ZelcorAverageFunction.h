#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The total of the numbers among the arguments divided by the count of all arguments.
class ZelcorAverageFunction : public ZelcorFunctionBase<ZelcorAverageFunction> {
 public:
  static constexpr const char* kWord = "Average";
  static constexpr const char* kCategoryKey = kZelcorStatCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = -1;

  explicit ZelcorAverageFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorAverageFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
  bool16 ReadsOnlyNumbers() override { return kTrue; }
};
