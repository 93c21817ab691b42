/*
 * Offers word capitalisation to formulas as a text function of one argument. Capitals inside a
 * word survive, so "one tWO" becomes "One TWO" and not "One Two".
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// A text with the first character of every word upper-cased.
class ZelcorProperFunction : public ZelcorFunctionBase<ZelcorProperFunction> {
 public:
  static constexpr const char* kWord = "Proper";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = 1;

  explicit ZelcorProperFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorProperFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
