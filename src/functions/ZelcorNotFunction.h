/*
 * Makes a one-argument logical function available under the word Not. The class passes itself to
 * its base template, so the base can read the constants without virtual calls.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The logical negation of a number.
class ZelcorNotFunction : public ZelcorFunctionBase<ZelcorNotFunction> {
 public:
  static constexpr const char* kWord = "Not";
  static constexpr const char* kCategoryKey = kZelcorLogicalCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = 1;

  explicit ZelcorNotFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorNotFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
