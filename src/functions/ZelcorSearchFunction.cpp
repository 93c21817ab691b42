#include "src/functions/ZelcorSearchFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorSearchFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* searchTerm = arguments[2];
  ZELCOR_CHECK_NIL(searchTerm, nullptr);
  ZelcorTerm* textTerm = arguments[1];
  ZELCOR_CHECK_NIL(textTerm, nullptr);
  ZelcorTerm* startTerm = arguments[0];
  ZELCOR_CHECK_NIL(startTerm, nullptr);
  PMReal value = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(startTerm, &value) || value < 1.0 - ZelcorFunctionUtils::kTolerance) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANaturalNumberError,
                                                 "zq14f6kZelcorNotANaturalNumberErrorKey", startTerm);
  }
  const PMString search(ZelcorFunctionUtils::PlainText(searchTerm));
  const PMString text(ZelcorFunctionUtils::PlainText(textTerm));
  // A start that truncates to 0 counts as 1. An empty search text is found at the start itself
  // while the start lies within the text plus one; a start beyond that finds nothing.
  const int32 start = ZelcorFunctionUtils::TruncateToInt32(value);
  const int64 from = start < 1 ? 0 : static_cast<int64>(start) - 1;
  if (from > text.CharCount()) return ZelcorFunctionUtils::NewNumber(0.0);
  const int32 found = text.IndexOfString(search, static_cast<int32>(from));
  return ZelcorFunctionUtils::NewNumber(found < 0 ? 0.0 : static_cast<PMReal>(found) + 1.0);
}
