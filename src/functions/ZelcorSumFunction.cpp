/*
 * Adds up the operands that read as numbers; with none the total is 0.
 */
#include "src/functions/ZelcorSumFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorSumFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  PMReal total = 0.0;
  for (ZelcorTerm* operand : arguments) {
    // A nil operand ends the loop, and the total so far is still returned.
    if (operand == nullptr) {
      ZELCOR_LOG_NIL("operand");
      break;
    }
    PMReal value = 0.0;
    if (ZelcorFunctionUtils::ReadNumber(operand, &value)) total += value;
  }
  return ZelcorFunctionUtils::NewNumber(total);
}
