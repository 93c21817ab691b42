/*
 * Offers the tail of a text to formulas, taking the text and then the count. A count of 0 is
 * refused with an error, not answered with an empty text.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The last characters of a text.
class ZelcorRightFunction : public ZelcorFunctionBase<ZelcorRightFunction> {
 public:
  static constexpr const char* kWord = "Right";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 2;
  static constexpr int32 kMaxArity = 2;

  explicit ZelcorRightFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorRightFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
