#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The text of one of two branches, chosen by a test.
class ZelcorIfFunction : public ZelcorFunctionBase<ZelcorIfFunction> {
 public:
  static constexpr const char* kWord = "If";
  static constexpr const char* kCategoryKey = kZelcorLogicalCategoryKey;
  static constexpr int32 kMinArity = 3;
  static constexpr int32 kMaxArity = 3;

  explicit ZelcorIfFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorIfFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
