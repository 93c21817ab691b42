/*
 * Lowers a copy of the argument's plain text and returns it as a string term, even for a number.
 */
#include "src/functions/ZelcorLowerFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorLowerFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand = arguments[0];
  ZELCOR_CHECK_NIL(operand, nullptr);
  WideString text = ZelcorFunctionUtils::PlainText(operand);
  text.ToLower();
  return ZelcorFunctionUtils::NewString(text);
}
