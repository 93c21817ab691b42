/*
 * Asks the term whether it can be a number without converting it, so a text gives no error.
 */
#include "src/functions/ZelcorIsNumberFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorIsNumberFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand = arguments[0];
  ZELCOR_CHECK_NIL(operand, nullptr);
  return ZelcorFunctionUtils::NewNumber(operand->CanGetAsNumber() ? 1.0 : 0.0);
}
