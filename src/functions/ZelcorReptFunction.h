/*
 * Offers text repetition to formulas, taking the text and then the count. "ab" and 3 give
 * "ababab"; a result above 1048576 characters becomes an error term instead.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// A text repeated a number of times.
class ZelcorReptFunction : public ZelcorFunctionBase<ZelcorReptFunction> {
 public:
  static constexpr const char* kWord = "Rept";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 2;
  static constexpr int32 kMaxArity = 2;

  explicit ZelcorReptFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorReptFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
