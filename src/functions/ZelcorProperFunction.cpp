#include "src/functions/ZelcorProperFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorProperFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand = arguments[0];
  ZELCOR_CHECK_NIL(operand, nullptr);
  const WideString text = ZelcorFunctionUtils::PlainText(operand);
  WideString result;
  // Only a space, a tab or a line feed starts a word; the rest of a word keeps its case.
  bool capitaliseNext = true;
  for (int32 i = 0; i < text.CharCount(); ++i) {
    const UTF32TextChar c = text.GetChar(i);
    if (c == UTF32TextChar(0x20) || c == UTF32TextChar(0x09) || c == UTF32TextChar(0x0A)) {
      capitaliseNext = true;
      result.Append(c);
    } else if (capitaliseNext) {
      WideString letter;
      letter.Append(c);
      letter.ToUpper();
      result.Append(letter);
      capitaliseNext = false;
    } else {
      result.Append(c);
    }
  }
  return ZelcorFunctionUtils::NewString(result);
}
