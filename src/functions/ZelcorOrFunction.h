/*
 * Makes the logical Or available to formulas with at least two operands.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// 1 when some number among the arguments is true, else 0.
class ZelcorOrFunction : public ZelcorFunctionBase<ZelcorOrFunction> {
 public:
  static constexpr const char* kWord = "Or";
  static constexpr const char* kCategoryKey = kZelcorLogicalCategoryKey;
  static constexpr int32 kMinArity = 2;
  // -1 is not a count; Evaluate loops over however many operands arrive instead of indexing fixed
  // ones.
  static constexpr int32 kMaxArity = -1;

  explicit ZelcorOrFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorOrFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
