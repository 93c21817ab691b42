#include "src/functions/ZelcorRoundFunction.h"

#include <cmath>

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorRoundFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand1 = arguments[1];
  ZELCOR_CHECK_NIL(operand1, nullptr);
  ZelcorTerm* operand0 = arguments[0];
  ZELCOR_CHECK_NIL(operand0, nullptr);
  PMReal x = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(operand1, &x)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANumberError, "zq14f6kZelcorNotANumberErrorKey", operand1);
  }
  PMReal decimals = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(operand0, &decimals)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANumberError, "zq14f6kZelcorNotANumberErrorKey", operand0);
  }
  // Not-a-number and values beyond the int32 range are not whole; they never reach the conversion.
  const bool inRange = decimals > -2147483649.0 && decimals < 2147483648.0;
  if (!inRange || !(std::fabs(decimals - std::trunc(decimals)) < ZelcorFunctionUtils::kTolerance)) {
    return ZelcorFunctionUtils::NewKeyError(kZelcorNotAIntegerError, "zq14f6kZelcorNotAIntegerErrorKey");
  }
  const PMReal p = std::pow(10.0, decimals);
  // Beyond what a double holds the scale overflows or vanishes: more decimals than x has leave x
  // as it is, and rounding to a power of ten above every double gives 0.
  if (p == 0.0) return ZelcorFunctionUtils::NewNumber(0.0);
  const PMReal scaled = x * p;
  if (!std::isfinite(scaled) && std::isfinite(x)) return ZelcorFunctionUtils::NewNumber(x);
  return ZelcorFunctionUtils::NewNumber(std::floor(scaled + 0.5) / p);
}
