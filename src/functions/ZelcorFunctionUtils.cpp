#include "src/functions/ZelcorFunctionUtils.h"

#include <cmath>
#include <limits>

#include "host/strings/StringUtils.h"
#include "src/engine/ZelcorTypes.h"

namespace ZelcorFunctionUtils {

bool16 ReadNumber(ZelcorTerm* term, PMReal* value) {
  // A text is read once: whether it holds a number is whether reading it fails.
  if (term->GetType() == ZelcorTerm::kString) {
    int16 error = 0;
    const PMReal number = term->GetAsNumber(&error);
    if (error != 0) return kFalse;
    *value = number;
    return kTrue;
  }
  if (!term->CanGetAsNumber()) return kFalse;
  *value = term->GetAsNumber(nullptr);
  return kTrue;
}

WideString PlainText(ZelcorTerm* term) { return term->GetAsString(1); }

int32 TruncateToInt32(PMReal value) {
  if (std::isnan(value)) return 0;
  const PMReal truncated = std::trunc(value);
  if (truncated >= static_cast<PMReal>(std::numeric_limits<int32>::max())) return std::numeric_limits<int32>::max();
  if (truncated <= static_cast<PMReal>(std::numeric_limits<int32>::min())) return std::numeric_limits<int32>::min();
  return static_cast<int32>(truncated);
}

ZelcorTerm* NewNumber(PMReal value) { return new ZelcorNumberTerm(value); }

ZelcorTerm* NewString(const WideString& text) { return new ZelcorStringTerm(text, 0, 0, WideString("-#")); }

ZelcorTerm* NewArgumentError(ErrorCode code, const char* key, ZelcorTerm* argument) {
  PMString message(key);
  message.Translate();
  PMString quoted(argument->GetAsString(0));
  quoted.SetTranslatable(kFalse);
  StringUtils::ReplaceStringParameters(&message, quoted);
  return new ZelcorErrorTerm(code, message);
}

ZelcorTerm* NewKeyError(ErrorCode code, const char* key) { return new ZelcorErrorTerm(code, PMString(key)); }

}  // namespace ZelcorFunctionUtils
