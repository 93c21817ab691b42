/*
 * Strips spaces from both ends of a text by narrowing two indexes, then copies what lies between
 * them.
 */
#include "src/functions/ZelcorTrimFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorTrimFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand = arguments[0];
  ZELCOR_CHECK_NIL(operand, nullptr);
  const WideString text = ZelcorFunctionUtils::PlainText(operand);
  // Only U+0020 is stripped; tabs and other blanks at the ends stay.
  const int32 length = text.CharCount();
  int32 first = 0;
  while (first < length && text.GetChar(first) == UTF32TextChar(0x20)) ++first;
  // Covers empty and all-space texts, so first is on a non-space character below.
  if (first == length) return ZelcorFunctionUtils::NewString(WideString());
  int32 last = length - 1;
  while (last > first && text.GetChar(last) == UTF32TextChar(0x20)) --last;
  // For "  ab " first is 2 and last is 3, so two characters are taken.
  return ZelcorFunctionUtils::NewString(text.Substring(first, last - first + 1));
}
