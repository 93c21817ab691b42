#include "src/functions/ZelcorReptFunction.h"

#include "src/engine/ZelcorTypes.h"

namespace {
// Longer results are refused rather than built: a count from formula text could exhaust memory.
constexpr int64 kMaxResultLength = 1048576;
}  // namespace

ZelcorTerm* ZelcorReptFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* textTerm = arguments[1];
  ZELCOR_CHECK_NIL(textTerm, nullptr);
  ZelcorTerm* countTerm = arguments[0];
  ZELCOR_CHECK_NIL(countTerm, nullptr);
  PMReal value = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(countTerm, &value)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANumberError, "zq14f6kZelcorNotANumberErrorKey", countTerm);
  }
  const int32 count = ZelcorFunctionUtils::TruncateToInt32(value);
  if (count < 0) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNegativeNumberError, "zq14f6kZelcorNegativeNumberErrorKey",
                                                 countTerm);
  }
  const WideString text = ZelcorFunctionUtils::PlainText(textTerm);
  if (static_cast<int64>(text.CharCount()) * count > kMaxResultLength) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANaturalNumberError,
                                                 "zq14f6kZelcorNotANaturalNumberErrorKey", countTerm);
  }
  WideString result;
  // An empty text repeats to the empty text however large the count.
  if (!text.IsEmpty()) {
    for (int32 i = 0; i < count; ++i) result.Append(text);
  }
  return ZelcorFunctionUtils::NewString(result);
}
