/*
 * The base class takes the string keys, the text category and the argument limits from these
 * constants. Its argument guard accepts exactly one term, which may be empty text.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The number of characters of a text.
class ZelcorLenFunction : public ZelcorFunctionBase<ZelcorLenFunction> {
 public:
  static constexpr const char* kWord = "Len";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = 1;

  explicit ZelcorLenFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorLenFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
