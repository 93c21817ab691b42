/*
 * Reads the test as a number and returns the text of one branch. The arguments lie in reverse
 * order of writing: the test is at index 2, the else branch at 0. Both branches must be present,
 * even the one not chosen.
 */
#include "src/functions/ZelcorIfFunction.h"

#include <cmath>

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorIfFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* test = arguments[2];
  ZELCOR_CHECK_NIL(test, nullptr);
  ZelcorTerm* thenTerm = arguments[1];
  ZELCOR_CHECK_NIL(thenTerm, nullptr);
  ZelcorTerm* elseTerm = arguments[0];
  ZELCOR_CHECK_NIL(elseTerm, nullptr);
  PMReal value = 0.0;
  // A test of 0 picks the else branch; 0.5 or -1 picks the other.
  if (!ZelcorFunctionUtils::ReadNumber(test, &value)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotALogicalValueError, "zq14f6kZelcorNotALogicalValueErrorKey",
                                                 test);
  }
  // The chosen branch comes back as text, also when it is a number.
  ZelcorTerm* chosen = std::fabs(value) < ZelcorFunctionUtils::kTolerance ? elseTerm : thenTerm;
  return ZelcorFunctionUtils::NewString(ZelcorFunctionUtils::PlainText(chosen));
}
