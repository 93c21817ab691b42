/*
 * Offers addition to formulas for one or more operands.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The total of the numbers among the arguments; texts are skipped.
class ZelcorSumFunction : public ZelcorFunctionBase<ZelcorSumFunction> {
 public:
  static constexpr const char* kWord = "Sum";
  static constexpr const char* kCategoryKey = kZelcorMathCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = -1;

  explicit ZelcorSumFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorSumFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
  // Holds because Evaluate gets at its operands through ReadNumber alone; it must change if
  // Evaluate ever starts to use an operand's text.
  bool16 ReadsOnlyNumbers() override { return kTrue; }
};
