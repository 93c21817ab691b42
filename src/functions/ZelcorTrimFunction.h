/*
 * Offers trimming to formulas as a text function of one argument. Runs of spaces between words are
 * kept, so " a  b " becomes "a  b".
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// A text without the spaces at its ends.
class ZelcorTrimFunction : public ZelcorFunctionBase<ZelcorTrimFunction> {
 public:
  static constexpr const char* kWord = "Trim";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = 1;

  explicit ZelcorTrimFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorTrimFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
