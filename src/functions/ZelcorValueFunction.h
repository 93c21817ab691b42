/*
 * Offers conversion to a number as a function of exactly one argument. It is listed under the text
 * category although its result is a number term.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The number a text reads as.
class ZelcorValueFunction : public ZelcorFunctionBase<ZelcorValueFunction> {
 public:
  static constexpr const char* kWord = "Value";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = 1;

  explicit ZelcorValueFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorValueFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
