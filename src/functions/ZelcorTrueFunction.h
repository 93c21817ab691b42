/*
 * Exposes the truth value as a function without arguments. The result is an ordinary number term,
 * so Sum would count it as 1.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The truth value 1.
class ZelcorTrueFunction : public ZelcorFunctionBase<ZelcorTrueFunction> {
 public:
  static constexpr const char* kWord = "True";
  static constexpr const char* kCategoryKey = kZelcorLogicalCategoryKey;
  static constexpr int32 kMinArity = 0;
  static constexpr int32 kMaxArity = 0;

  explicit ZelcorTrueFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorTrueFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
