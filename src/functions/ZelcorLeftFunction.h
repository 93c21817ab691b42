/*
 * The base class takes the string keys, the text category and the argument limits from these
 * constants. Its argument guard accepts exactly two terms, without a default count.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The first characters of a text.
class ZelcorLeftFunction : public ZelcorFunctionBase<ZelcorLeftFunction> {
 public:
  static constexpr const char* kWord = "Left";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 2;
  static constexpr int32 kMaxArity = 2;

  explicit ZelcorLeftFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorLeftFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
