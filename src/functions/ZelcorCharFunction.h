/*
 * Declares the one-argument function that turns a number into a one-character text; the fraction
 * is dropped, so 65.9 gives "A", and surrogate codes give an error term.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The character of a Unicode code point.
class ZelcorCharFunction : public ZelcorFunctionBase<ZelcorCharFunction> {
 public:
  static constexpr const char* kWord = "Char";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = 1;

  explicit ZelcorCharFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorCharFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
