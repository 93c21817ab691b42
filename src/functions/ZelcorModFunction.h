#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The remainder of a division, with the sign of the dividend.
class ZelcorModFunction : public ZelcorFunctionBase<ZelcorModFunction> {
 public:
  static constexpr const char* kWord = "Mod";
  static constexpr const char* kCategoryKey = kZelcorMathCategoryKey;
  static constexpr int32 kMinArity = 2;
  static constexpr int32 kMaxArity = 2;

  explicit ZelcorModFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorModFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
