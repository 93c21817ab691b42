/*
 * Declares a one-argument math function whose result is the argument's magnitude, or an error term
 * when the argument cannot be read as a number.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The magnitude of a number.
class ZelcorAbsFunction : public ZelcorFunctionBase<ZelcorAbsFunction> {
 public:
  static constexpr const char* kWord = "Abs";
  static constexpr const char* kCategoryKey = kZelcorMathCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = 1;

  explicit ZelcorAbsFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorAbsFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
