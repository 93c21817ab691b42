/*
 * Reads its operand as a number and returns that as a new number term.
 */
#include "src/functions/ZelcorValueFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorValueFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand = arguments[0];
  ZELCOR_CHECK_NIL(operand, nullptr);
  PMReal value = 0.0;
  // Sum and Or skip an unreadable operand; here it becomes an error.
  if (!ZelcorFunctionUtils::ReadNumber(operand, &value)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANumberError, "zq14f6kZelcorNotANumberErrorKey", operand);
  }
  return ZelcorFunctionUtils::NewNumber(value);
}
