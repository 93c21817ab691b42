/*
 * The base class takes the string keys, the text category and the argument limits from these
 * constants. Its argument guard accepts one term, neither fewer nor more.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// A text in lower case.
class ZelcorLowerFunction : public ZelcorFunctionBase<ZelcorLowerFunction> {
 public:
  static constexpr const char* kWord = "Lower";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = 1;

  explicit ZelcorLowerFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorLowerFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
