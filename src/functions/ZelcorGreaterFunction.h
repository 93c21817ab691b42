#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// 1 when the left number exceeds the right beyond the tolerance, else 0.
class ZelcorGreaterFunction : public ZelcorFunctionBase<ZelcorGreaterFunction> {
 public:
  static constexpr const char* kWord = "Greater";
  static constexpr const char* kCategoryKey = kZelcorLogicalCategoryKey;
  static constexpr int32 kMinArity = 2;
  static constexpr int32 kMaxArity = 2;

  explicit ZelcorGreaterFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorGreaterFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
