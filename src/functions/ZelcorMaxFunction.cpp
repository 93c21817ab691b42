/*
 * Walks the arguments once, keeping the largest number so far.
 */
#include "src/functions/ZelcorMaxFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorMaxFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  // Lets the first number replace the starting 0, so -5 and -3 give -3.
  bool found = false;
  PMReal running = 0.0;
  for (ZelcorTerm* operand : arguments) {
    if (operand == nullptr) {
      ZELCOR_LOG_NIL("operand");
      break;
    }
    PMReal value = 0.0;
    if (!ZelcorFunctionUtils::ReadNumber(operand, &value)) continue;
    // Within the tolerance the value met first, the one written last, stays.
    if (!found || value - ZelcorFunctionUtils::kTolerance > running) running = value;
    found = true;
  }
  // Without a number among the arguments this is 0, not an error.
  return ZelcorFunctionUtils::NewNumber(running);
}
