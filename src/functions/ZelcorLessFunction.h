#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// 1 when the left number is below the right beyond the tolerance, else 0.
class ZelcorLessFunction : public ZelcorFunctionBase<ZelcorLessFunction> {
 public:
  static constexpr const char* kWord = "Less";
  static constexpr const char* kCategoryKey = kZelcorLogicalCategoryKey;
  static constexpr int32 kMinArity = 2;
  static constexpr int32 kMaxArity = 2;

  explicit ZelcorLessFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorLessFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
