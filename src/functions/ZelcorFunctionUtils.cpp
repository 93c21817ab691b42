#include "src/functions/ZelcorFunctionUtils.h"

#include <cmath>
#include <limits>

#include "host/strings/StringUtils.h"
#include "src/engine/ZelcorTypes.h"

namespace {

// A text of a few plain ASCII digits, where neither symbol is a digit, holds the integer they write: the
// value the general reading gives, found without it. False for every other text.
bool ReadDigits(const ZelcorStringTerm& term, PMReal* value) {
  const std::u32string& text = term.GetText().GetChars();
  // Up to 15 digits every integer is exact in a double.
  if (text.empty() || text.size() > 15) return false;
  auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  const char32_t decimal = term.GetDecimalSymbol().GetValue();
  const char32_t thousands = term.GetThousandsSymbol().GetValue();
  if (digit(decimal) || digit(thousands)) return false;
  int64 number = 0;
  for (char32_t c : text) {
    if (!digit(c)) return false;
    number = number * 10 + static_cast<int64>(c - U'0');
  }
  *value = static_cast<PMReal>(number);
  return true;
}

}  // namespace

namespace ZelcorFunctionUtils {

bool16 ReadNumber(ZelcorTerm* term, PMReal* value) {
  // A text is read once: whether it holds a number is whether reading it fails.
  if (term->GetType() == ZelcorTerm::kString) {
    if (ReadDigits(*static_cast<ZelcorStringTerm*>(term), value)) return kTrue;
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
