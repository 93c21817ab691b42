#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The square root of a number that is not negative.
class ZelcorSqrtFunction : public ZelcorFunctionBase<ZelcorSqrtFunction> {
 public:
  static constexpr const char* kWord = "Sqrt";
  static constexpr const char* kCategoryKey = kZelcorMathCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = 1;

  explicit ZelcorSqrtFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorSqrtFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
