/*
 * Replaces the n-th occurrence of a search text and leaves the others alone. Arguments arrive last
 * first, so the text is at index 3 and the occurrence number at index 0.
 */
#include "src/functions/ZelcorSubstituteFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorSubstituteFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* textTerm = arguments[3];
  ZELCOR_CHECK_NIL(textTerm, nullptr);
  ZelcorTerm* searchTerm = arguments[2];
  ZELCOR_CHECK_NIL(searchTerm, nullptr);
  ZelcorTerm* newTextTerm = arguments[1];
  ZELCOR_CHECK_NIL(newTextTerm, nullptr);
  ZelcorTerm* occurrenceTerm = arguments[0];
  ZELCOR_CHECK_NIL(occurrenceTerm, nullptr);
  const PMString text(ZelcorFunctionUtils::PlainText(textTerm));
  const PMString search(ZelcorFunctionUtils::PlainText(searchTerm));
  const PMString newText(ZelcorFunctionUtils::PlainText(newTextTerm));
  PMReal value = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(occurrenceTerm, &value) || value < 1.0 - ZelcorFunctionUtils::kTolerance) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANaturalNumberError,
                                                 "zq14f6kZelcorNotANaturalNumberErrorKey", occurrenceTerm);
  }
  const int32 occurrence = ZelcorFunctionUtils::TruncateToInt32(value);
  // This comes after the occurrence check, so a bad number is reported even for empty texts. An
  // empty search text has no length by which the loop below could advance.
  if (text.IsEmpty() || search.IsEmpty()) return ZelcorFunctionUtils::NewString(WideString(text));
  // Occurrences do not overlap: each search starts right after the previous occurrence.
  int32 found = text.IndexOfString(search, 0);
  // In "banana" the second "an" is sought from 1 + 2 = 3 and found at 3, so "X" gives "banXa". In
  // "aaa" a second "aa" is not found.
  for (int32 skipped = 1; skipped < occurrence && found >= 0; ++skipped) {
    found = text.IndexOfString(search, found + search.CharCount());
  }
  // Fewer occurrences than asked for is no error; the text comes back unchanged.
  if (found < 0) return ZelcorFunctionUtils::NewString(WideString(text));
  PMString result = text.Substring(0, found);
  result.Append(newText);
  result.Append(text.Substring(found + search.CharCount()));
  return ZelcorFunctionUtils::NewString(WideString(result));
}
