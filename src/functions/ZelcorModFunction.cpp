/*
 * Divides the term at index 1 by the term at index 0, since the arguments lie in reverse order of
 * writing. Both must read as numbers, and the divisor is tested before std::fmod is called.
 */
#include "src/functions/ZelcorModFunction.h"

#include <cmath>

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorModFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand1 = arguments[1];
  ZELCOR_CHECK_NIL(operand1, nullptr);
  ZelcorTerm* operand0 = arguments[0];
  ZELCOR_CHECK_NIL(operand0, nullptr);
  PMReal dividend = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(operand1, &dividend)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANumberError, "zq14f6kZelcorNotANumberErrorKey", operand1);
  }
  PMReal divisor = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(operand0, &divisor)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANumberError, "zq14f6kZelcorNotANumberErrorKey", operand0);
  }
  // A divisor that counts as zero is the division by zero that the "/" operator reports too.
  if (std::fabs(divisor) < ZelcorFunctionUtils::kTolerance) {
    PMString message("zq14f6kZelcorDivByZeroErrorKey");
    message.Translate();
    return new ZelcorErrorTerm(kZelcorDivByZeroError, message);
  }
  // Fractions are kept, and the divisor's sign has no effect: -7 and 3 give -1, 7 and -3 give 1,
  // 7.5 and 2 give 1.5.
  return ZelcorFunctionUtils::NewNumber(std::fmod(dividend, divisor));
}
