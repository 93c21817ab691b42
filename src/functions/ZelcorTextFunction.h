/*
 * Offers conversion to plain text as a function of exactly one argument. It is the counterpart of
 * Value, which turns its argument into a number term.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// An argument's plain text.
class ZelcorTextFunction : public ZelcorFunctionBase<ZelcorTextFunction> {
 public:
  static constexpr const char* kWord = "Text";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = 1;

  explicit ZelcorTextFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorTextFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
