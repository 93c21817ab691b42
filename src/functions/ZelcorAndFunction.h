/*
 * Declares a logical function that takes two or more arguments and reduces them to a single 1 or
 * 0.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// 1 when no number among the arguments is false, else 0.
class ZelcorAndFunction : public ZelcorFunctionBase<ZelcorAndFunction> {
 public:
  static constexpr const char* kWord = "And";
  static constexpr const char* kCategoryKey = kZelcorLogicalCategoryKey;
  static constexpr int32 kMinArity = 2;
  // -1 stands for no upper limit, not for a count.
  static constexpr int32 kMaxArity = -1;

  explicit ZelcorAndFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorAndFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
