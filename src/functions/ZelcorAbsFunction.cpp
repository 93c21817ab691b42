#include "src/functions/ZelcorAbsFunction.h"

#include <cmath>

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorAbsFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand = arguments[0];
  ZELCOR_CHECK_NIL(operand, nullptr);
  PMReal x = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(operand, &x)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANumberError, "zq14f6kZelcorNotANumberErrorKey", operand);
  }
  // The magnitude itself: a value just below zero must not come back negative.
  return ZelcorFunctionUtils::NewNumber(std::fabs(x));
}
