#include "src/functions/ZelcorAverageFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorAverageFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  PMReal total = 0.0;
  for (ZelcorTerm* operand : arguments) {
    if (operand == nullptr) {
      ZELCOR_LOG_NIL("operand");
      break;
    }
    PMReal value = 0.0;
    if (ZelcorFunctionUtils::ReadNumber(operand, &value)) total += value;
  }
  // Every argument counts, also the texts that were skipped and the arguments after a nil one.
  return ZelcorFunctionUtils::NewNumber(total / static_cast<PMReal>(arguments.size()));
}
