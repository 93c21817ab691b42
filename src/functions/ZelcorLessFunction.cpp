/*
 * Compares two numbers taken in reverse order of writing, the left at index 1 and the right at
 * index 0. One shared error covers either argument, so both can be read in a single condition.
 */
#include "src/functions/ZelcorLessFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorLessFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* leftTerm = arguments[1];
  ZELCOR_CHECK_NIL(leftTerm, nullptr);
  ZelcorTerm* rightTerm = arguments[0];
  ZELCOR_CHECK_NIL(rightTerm, nullptr);
  // Unlike Greater and Equal, Less names neither argument in its error.
  PMReal a = 0.0;
  PMReal b = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(leftTerm, &a) || !ZelcorFunctionUtils::ReadNumber(rightTerm, &b)) {
    return ZelcorFunctionUtils::NewKeyError(kZelcorNotAStringOrANumberError,
                                            "zq14f6kZelcorNotAStringOrANumberErrorKey");
  }
  // 2 against 2 gives 0, and 2 against 3 gives 1.
  return ZelcorFunctionUtils::NewNumber(b - ZelcorFunctionUtils::kTolerance > a ? 1.0 : 0.0);
}
