/*
 * Exposes a constant as a function whose two arity bounds are both 0. Evaluate still has the
 * argument list in its signature because it overrides the common virtual method.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The constant pi.
class ZelcorPiFunction : public ZelcorFunctionBase<ZelcorPiFunction> {
 public:
  static constexpr const char* kWord = "Pi";
  static constexpr const char* kCategoryKey = kZelcorMathCategoryKey;
  static constexpr int32 kMinArity = 0;
  static constexpr int32 kMaxArity = 0;

  explicit ZelcorPiFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorPiFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
