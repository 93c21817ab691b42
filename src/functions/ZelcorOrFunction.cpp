/*
 * Scans the operands from the back of the list and answers 1 or 0; every readable number is
 * visited, even after a true one.
 */
#include "src/functions/ZelcorOrFunction.h"

#include <cmath>

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorOrFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  bool result = false;
  // Formula order; texts that are no numbers are skipped.
  for (size_t i = arguments.size(); i-- > 0;) {
    ZelcorTerm* operand = arguments[i];
    // A nil operand ends the scan, yet what was found before it still decides the result.
    if (operand == nullptr) {
      ZELCOR_LOG_NIL("operand");
      break;
    }
    PMReal value = 0.0;
    if (ZelcorFunctionUtils::ReadNumber(operand, &value) && std::fabs(value) >= ZelcorFunctionUtils::kTolerance) {
      result = true;
    }
  }
  return ZelcorFunctionUtils::NewNumber(result ? 1.0 : 0.0);
}
