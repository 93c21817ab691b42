/*
 * Reads the argument as a number and returns its logical opposite; a text that holds no number
 * gives an error instead.
 */
#include "src/functions/ZelcorNotFunction.h"

#include <cmath>

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorNotFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand = arguments[0];
  ZELCOR_CHECK_NIL(operand, nullptr);
  PMReal value = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(operand, &value)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotALogicalValueError, "zq14f6kZelcorNotALogicalValueErrorKey",
                                                 operand);
  }
  // Values within the tolerance of zero count as false: 0 gives 1, while 2 and -1 give 0.
  return ZelcorFunctionUtils::NewNumber(std::fabs(value) < ZelcorFunctionUtils::kTolerance ? 1.0 : 0.0);
}
