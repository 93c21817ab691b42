/*
 * Offers upper-casing to formulas as a text function of one argument. Unlike Proper, which changes
 * only the start of each word, it converts the entire text.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// A text in upper case.
class ZelcorUpperFunction : public ZelcorFunctionBase<ZelcorUpperFunction> {
 public:
  static constexpr const char* kWord = "Upper";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = 1;

  explicit ZelcorUpperFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorUpperFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
