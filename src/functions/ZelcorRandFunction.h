/*
 * Offers a random number to formulas without arguments. Each evaluation draws anew from the C
 * library's generator, and both 0 and 1 can come out.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// A pseudo-random number from 0 to 1.
class ZelcorRandFunction : public ZelcorFunctionBase<ZelcorRandFunction> {
 public:
  static constexpr const char* kWord = "Rand";
  static constexpr const char* kCategoryKey = kZelcorMathCategoryKey;
  static constexpr int32 kMinArity = 0;
  static constexpr int32 kMaxArity = 0;

  explicit ZelcorRandFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorRandFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
