/*
 * Cuts a span out of a text and puts a new text in its place. Arguments arrive last first, so the
 * formula's first argument, the text, is at index 3. Bad numbers come back as error terms, a nil
 * term as nullptr.
 */
#include "src/functions/ZelcorReplaceFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorReplaceFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* textTerm = arguments[3];
  ZELCOR_CHECK_NIL(textTerm, nullptr);
  ZelcorTerm* positionTerm = arguments[2];
  ZELCOR_CHECK_NIL(positionTerm, nullptr);
  ZelcorTerm* lengthTerm = arguments[1];
  ZELCOR_CHECK_NIL(lengthTerm, nullptr);
  ZelcorTerm* newTextTerm = arguments[0];
  ZELCOR_CHECK_NIL(newTextTerm, nullptr);
  const PMString text(ZelcorFunctionUtils::PlainText(textTerm));
  PMReal position = 0.0;
  // Any position above the tolerance passes, so 0.5 is accepted and truncates to 0, which makes
  // start -1.
  if (!ZelcorFunctionUtils::ReadNumber(positionTerm, &position) || position <= ZelcorFunctionUtils::kTolerance) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANaturalNumberError,
                                                 "zq14f6kZelcorNotANaturalNumberErrorKey", positionTerm);
  }
  PMReal length = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(lengthTerm, &length)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANumberError, "zq14f6kZelcorNotANumberErrorKey", lengthTerm);
  }
  const int32 count = ZelcorFunctionUtils::TruncateToInt32(length);
  // The sign is tested after truncation, so a length of -0.5 counts as 0.
  if (count < 0) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNegativeNumberError, "zq14f6kZelcorNegativeNumberErrorKey",
                                                 lengthTerm);
  }
  const PMString newText(ZelcorFunctionUtils::PlainText(newTextTerm));
  // The span's bounds in 64 bits: position and length may each be as large as int32 holds.
  const int64 textLength = text.CharCount();
  const int64 start = static_cast<int64>(ZelcorFunctionUtils::TruncateToInt32(position)) - 1;
  // End is exclusive: for "abcdef", position 2, length 3 and "X", start is 1 and end is 4, giving
  // "a" + "X" + "ef".
  const int64 end = start + count;
  PMString result;
  // A position past the end keeps the whole text, and the new text is appended to it.
  if (start > 0) result.Append(text.Substring(0, static_cast<int32>(start < textLength ? start : textLength)));
  result.Append(newText);
  if (end < textLength) result.Append(text.Substring(static_cast<int32>(end > 0 ? end : 0)));
  return ZelcorFunctionUtils::NewString(WideString(result));
}
