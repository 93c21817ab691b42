/*
 * Reads one number and returns its square root, so 9 gives 3; unreadable or clearly negative
 * operands become error terms that name the operand.
 */
#include "src/functions/ZelcorSqrtFunction.h"

#include <cmath>

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorSqrtFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand = arguments[0];
  ZELCOR_CHECK_NIL(operand, nullptr);
  PMReal x = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(operand, &x)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANumberError, "zq14f6kZelcorNotANumberErrorKey", operand);
  }
  // The margin lets a rounding residue just below zero go on to the zero test, while -4 is
  // reported as negative.
  if (x < -ZelcorFunctionUtils::kTolerance) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNegativeNumberError, "zq14f6kZelcorNegativeNumberErrorKey",
                                                 operand);
  }
  // A value that counts as zero has the root 0, not the not-a-number of a tiny negative.
  if (std::fabs(x) < ZelcorFunctionUtils::kTolerance) return ZelcorFunctionUtils::NewNumber(0.0);
  return ZelcorFunctionUtils::NewNumber(std::sqrt(x));
}
