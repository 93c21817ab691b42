/*
 * Turns its operand into a string term that holds the operand's plain text, with no further
 * change.
 */
#include "src/functions/ZelcorTextFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorTextFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand = arguments[0];
  ZELCOR_CHECK_NIL(operand, nullptr);
  return ZelcorFunctionUtils::NewString(ZelcorFunctionUtils::PlainText(operand));
}
