#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// A text with a span, given by position and length, replaced.
class ZelcorReplaceFunction : public ZelcorFunctionBase<ZelcorReplaceFunction> {
 public:
  static constexpr const char* kWord = "Replace";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 4;
  static constexpr int32 kMaxArity = 4;

  explicit ZelcorReplaceFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorReplaceFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
