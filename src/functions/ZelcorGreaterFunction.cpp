/*
 * Compares two numbers, with the left one at index 1 because the arguments lie in reverse order of
 * writing. The left is read first, so its error wins when neither reads as a number.
 */
#include "src/functions/ZelcorGreaterFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorGreaterFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* leftTerm = arguments[1];
  ZELCOR_CHECK_NIL(leftTerm, nullptr);
  ZelcorTerm* rightTerm = arguments[0];
  ZELCOR_CHECK_NIL(rightTerm, nullptr);
  PMReal a = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(leftTerm, &a))
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANumberError, "zq14f6kZelcorNotANumberErrorKey", leftTerm);
  PMReal b = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(rightTerm, &b))
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANumberError, "zq14f6kZelcorNotANumberErrorKey", rightTerm);
  // 5 against 5 gives 0, and 5.1 against 5 gives 1.
  return ZelcorFunctionUtils::NewNumber(a > b + ZelcorFunctionUtils::kTolerance ? 1.0 : 0.0);
}
