/*
 * Sorted under the logical category, since the answer is a truth value. The base class builds the
 * string keys from kWord, and its argument guard accepts exactly one term.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// 1 when the argument reads as a number, else 0.
class ZelcorIsNumberFunction : public ZelcorFunctionBase<ZelcorIsNumberFunction> {
 public:
  static constexpr const char* kWord = "IsNumber";
  static constexpr const char* kCategoryKey = kZelcorLogicalCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = 1;

  explicit ZelcorIsNumberFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorIsNumberFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
