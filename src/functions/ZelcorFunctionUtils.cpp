#include "src/functions/ZelcorFunctionUtils.h"

#include <cmath>
#include <limits>

#include "host/strings/StringUtils.h"
#include "src/engine/ZelcorTypes.h"

namespace {

// A text of a few plain ASCII digits, with at most one decimal symbol between digits, where neither
// symbol is a digit, holds the number they write: the value the general reading gives, found without it.
// False for every other text.
bool ReadDigits(const ZelcorStringTerm& term, PMReal* value) {
  const std::u32string& text = term.GetText().GetChars();
  // Up to 15 digits the whole is exact in a double, and so is the power of ten it is divided by: the one
  // division rounds as the conversion of the text does.
  if (text.empty() || text.size() > 16) return false;
  auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  const char32_t decimal = term.GetDecimalSymbol().GetValue() != 0 ? term.GetDecimalSymbol().GetValue() : U'.';
  const char32_t thousands = term.GetThousandsSymbol().GetValue();
  if (digit(decimal) || digit(thousands)) return false;
  int64 whole = 0;
  size_t digits = 0, point = text.size();
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (digit(c)) {
      whole = whole * 10 + static_cast<int64>(c - U'0');
      ++digits;
    } else if (c == decimal && point == text.size() && i > 0 && i + 1 < text.size()) {
      point = i;
    } else {
      return false;
    }
  }
  if (digits > 15) return false;
  static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const size_t fraction = point == text.size() ? 0 : text.size() - point - 1;
  *value = static_cast<PMReal>(whole) / kPowers[fraction];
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
