/*
 * Offers replacement by occurrence to formulas. A formula gives the text, the search text, the new
 * text and the occurrence number, in that order, and all four are required.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// A text with one occurrence of a search text replaced.
class ZelcorSubstituteFunction : public ZelcorFunctionBase<ZelcorSubstituteFunction> {
 public:
  static constexpr const char* kWord = "Substitute";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 4;
  static constexpr int32 kMaxArity = 4;

  explicit ZelcorSubstituteFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorSubstituteFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
