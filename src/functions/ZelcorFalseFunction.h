/*
 * The base class turns these constants into the function's string keys, category and argument
 * limits. With both limits at 0, its argument guard accepts an empty list only.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The truth value 0.
class ZelcorFalseFunction : public ZelcorFunctionBase<ZelcorFalseFunction> {
 public:
  static constexpr const char* kWord = "False";
  static constexpr const char* kCategoryKey = kZelcorLogicalCategoryKey;
  static constexpr int32 kMinArity = 0;
  static constexpr int32 kMaxArity = 0;

  explicit ZelcorFalseFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorFalseFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
