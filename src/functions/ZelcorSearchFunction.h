/*
 * Offers text search to formulas, taking the search text, the text and the 1-based start. "lo" in
 * "hello" from 1 gives 4, counted from the text's beginning.
 */
#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// The 1-based position of a text inside another, or 0.
class ZelcorSearchFunction : public ZelcorFunctionBase<ZelcorSearchFunction> {
 public:
  static constexpr const char* kWord = "Search";
  static constexpr const char* kCategoryKey = kZelcorTextCategoryKey;
  static constexpr int32 kMinArity = 3;
  static constexpr int32 kMaxArity = 3;

  explicit ZelcorSearchFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorSearchFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;
};
