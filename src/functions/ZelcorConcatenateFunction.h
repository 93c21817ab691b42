/*
 * Declares the text-joining function; a single argument comes back as its own plain text, and a
 * nil argument ends the joining, keeping what was joined before it.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// Its arguments' texts joined in formula order.
class ZelcorConcatenateFunction : public ZelcorFunctionBase<ZelcorConcatenateFunction> {
 public:
  static constexpr const char* kWord = "Concatenate";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 1;
  static constexpr int32 kMaxArity = -1;

  explicit ZelcorConcatenateFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorConcatenateFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
