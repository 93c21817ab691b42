/*
 * Returns the tail of a text. The formula's first argument, the text, is at index 1 and the count
 * at index 0.
 */
#include "src/functions/ZelcorRightFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorRightFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* textTerm = arguments[1];
  ZELCOR_CHECK_NIL(textTerm, nullptr);
  ZelcorTerm* countTerm = arguments[0];
  ZELCOR_CHECK_NIL(countTerm, nullptr);
  PMReal value = 0.0;
  // The tolerance accepts a count that rounding left a hair below 1.
  if (!ZelcorFunctionUtils::ReadNumber(countTerm, &value) || value < 1.0 - ZelcorFunctionUtils::kTolerance) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANaturalNumberError,
                                                 "zq14f6kZelcorNotANaturalNumberErrorKey", countTerm);
  }
  // Saturated: a count beyond int32 takes the whole text like any count past its end.
  const int32 count = ZelcorFunctionUtils::TruncateToInt32(value);
  const WideString text = ZelcorFunctionUtils::PlainText(textTerm);
  // Returning here also keeps the start index below from going negative.
  if (count >= text.CharCount()) return ZelcorFunctionUtils::NewString(text);
  // For "abcdef" and 2 the tail starts at 6 - 2 = 4, giving "ef".
  return ZelcorFunctionUtils::NewString(text.Substring(text.CharCount() - count));
}
