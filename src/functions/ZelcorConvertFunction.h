#pragma once

#include "src/functions/ZelcorFunctionBase.h"

// Converts a number between two measure units of one kind; a unit name may carry a one-letter
// decimal prefix ("k" in "km").
class ZelcorConvertFunction : public ZelcorFunctionBase<ZelcorConvertFunction> {
 public:
  static constexpr const char* kWord = "Convert";
  static constexpr const char* kCategoryKey = kZelcorMathCategoryKey;
  static constexpr int32 kMinArity = 3;
  static constexpr int32 kMaxArity = 3;

  static constexpr int32 kUnitCount = 49;
  static constexpr int32 kPrefixCount = 20;
  // How many of each unit make one standard unit of its kind.
  static const double unitMultiplierAgainstStandardMeasure[kUnitCount];
  // Index 0 is no prefix; 17 to 19 are not selected by any letter.
  static const double prefixMultiplyingValue[kPrefixCount];

  explicit ZelcorConvertFunction(IPMUnknown* boss) : ZelcorFunctionBase<ZelcorConvertFunction>(boss) {}

  ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) override;

  // The index of the unit named exactly by the whole text (case-sensitive), or -1.
  int32 GetUnit(PMString name) const;
  // The prefix index of the text's first letter; 0 for an empty text, for a whole unit name and for
  // a first letter that is no prefix.
  int32 GetUnitPrefix(PMString name) const;
};
