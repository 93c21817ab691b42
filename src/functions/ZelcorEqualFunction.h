#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// 1 when two numbers lie within the tolerance of each other, else 0.
class ZelcorEqualFunction : public ZelcorFunctionBase<ZelcorEqualFunction> {
 public:
  static constexpr const char* kWord = "Equal";
  static constexpr const char* kCategoryKey = kZelcorLogicalCategoryKey;
  static constexpr int32 kMinArity = 2;
  static constexpr int32 kMaxArity = 2;

  explicit ZelcorEqualFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorEqualFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
