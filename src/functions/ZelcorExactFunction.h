/*
 * The base class reads these constants for the string keys, the category and the argument limits.
 * Equal limits of 2 make its argument guard accept exactly two terms.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// 1 when two texts are equal, case included, else 0.
class ZelcorExactFunction : public ZelcorFunctionBase<ZelcorExactFunction> {
 public:
  static constexpr const char* kWord = "Exact";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 2;
  static constexpr int32 kMaxArity = 2;

  explicit ZelcorExactFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorExactFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
