/*
 * The base class takes the string keys and the math category from these constants.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The smallest number among the arguments; texts are skipped.
class ZelcorMinFunction : public ZelcorFunctionBase<ZelcorMinFunction> {
 public:
  static constexpr const char* kWord = "Min";
  static constexpr const char* kCategoryKey = kZelcorMathCategoryKey;
  static constexpr int32 kMinArity = 1;
  // A negative limit makes the argument guard check the minimum alone, so one or more terms pass.
  static constexpr int32 kMaxArity = -1;

  explicit ZelcorMinFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorMinFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
