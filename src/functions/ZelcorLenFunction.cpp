/*
 * Counts the characters of the argument's plain text; the number 1234567.891 becomes "1234568" and
 * so gives 7.
 */
#include "src/functions/ZelcorLenFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorLenFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand = arguments[0];
  ZELCOR_CHECK_NIL(operand, nullptr);
  return ZelcorFunctionUtils::NewNumber(ZelcorFunctionUtils::PlainText(operand).CharCount());
}
