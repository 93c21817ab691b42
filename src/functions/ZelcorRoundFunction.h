/*
 * Offers rounding to formulas, taking the number and then the decimals, which must be whole. With
 * 0 decimals 2.5 gives 3 and -2.5 gives -2.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// A number rounded to a number of decimals, halves upward.
class ZelcorRoundFunction : public ZelcorFunctionBase<ZelcorRoundFunction> {
 public:
  static constexpr const char* kWord = "Round";
  static constexpr const char* kCategoryKey = kZelcorMathCategoryKey;
  static constexpr int32 kMinArity = 2;
  static constexpr int32 kMaxArity = 2;

  explicit ZelcorRoundFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorRoundFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
