#include "src/functions/ZelcorConcatenateFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorConcatenateFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  WideString result;
  // The vector holds the last argument first, so formula order is from its end.
  for (size_t i = arguments.size(); i-- > 0;) {
    ZelcorTerm* operand = arguments[i];
    if (operand == nullptr) {
      ZELCOR_LOG_NIL("operand");
      break;
    }
    result.Append(ZelcorFunctionUtils::PlainText(operand));
  }
  return ZelcorFunctionUtils::NewString(result);
}
