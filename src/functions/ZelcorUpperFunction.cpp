/*
 * Upper-cases the operand's plain text in a local string and returns that as a new term, leaving
 * the operand alone.
 */
#include "src/functions/ZelcorUpperFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorUpperFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand = arguments[0];
  ZELCOR_CHECK_NIL(operand, nullptr);
  WideString text = ZelcorFunctionUtils::PlainText(operand);
  text.ToUpper();
  return ZelcorFunctionUtils::NewString(text);
}
