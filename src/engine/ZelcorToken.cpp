#include "src/engine/ZelcorToken.h"

#include "host/strings/UnicodeClass.h"
#include "src/engine/ZelcorTypes.h"

namespace {

constexpr int64 kMaxIndex = 16383;

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsASCIILetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

bool IsLetter(char32_t c) { return c < 0x80 ? IsASCIILetter(c) : UnicodeClass::IsLetter(UTF32TextChar(c)) != kFalse; }

bool IsNumberText(const std::u32string& chars) {
  bool exponent = false, sign = false;
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (IsDigit(c) || c == U'.') continue;
    if ((c == U'e' || c == U'E') && i != 0 && !exponent) {
      exponent = true;
    } else if ((c == U'+' || c == U'-') && exponent && !sign) {
      sign = true;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool16 ZelcorToken::IsAddress(const WideString& text) {
  const std::u32string& chars = text.GetChars();
  int64 i = static_cast<int64>(chars.size()) - 1;
  // The scans stop as soon as a value passes the largest index, so long runs cannot overflow.
  int64 row = -1, place = 1;
  for (; i >= 0 && IsDigit(chars[i]); --i) {
    const int64 digit = chars[i] - U'0';
    // Leading zeros add nothing, however many there are; any other digit that far up is too much.
    if (place > kMaxIndex) {
      if (digit != 0) return kFalse;
      continue;
    }
    row += digit * place;
    if (row > kMaxIndex) return kFalse;
    place *= 10;
  }
  if (row < 0 || row > kMaxIndex) return kFalse;
  if (i >= 0 && chars[i] == U'$') --i;
  int64 column = -1;
  place = 1;
  bool first = true;
  for (; i >= 0 && IsASCIILetter(chars[i]); --i) {
    if (column > kMaxIndex) return kFalse;
    const int64 letter = static_cast<int64>(chars[i] >= U'a' ? chars[i] - 32 : chars[i]) - 64;
    column += letter * place + (first ? 1 : 0);
    first = false;
    if (column > kMaxIndex) return kFalse;
    place *= 26;
  }
  if (column < 0 || column > kMaxIndex) return kFalse;
  if (i >= 0 && chars[i] == U'$') --i;
  return i < 0 && column >= 1;
}

int32 ZelcorToken::GetType() {
  if (mType != kUnclassified) return mType;
  const std::u32string& chars = mText.GetChars();
  if (chars.empty()) {
    mType = kEmptyToken;
  } else if (chars.size() == 1 && IsDigit(chars[0])) {
    mType = kNumberToken;
  } else if (IsNumberText(chars)) {
    mType = kNumberToken;
  } else if (IsAddress(mText)) {
    mType = kAddressToken;
  } else {
    mType = kNameToken;
    for (char32_t c : chars) {
      if (!IsLetter(c) && !IsDigit(c) && c != U'_') {
        mType = kOtherToken;
        break;
      }
    }
  }
  return mType;
}

ZelcorTerm* ZelcorToken::CreateTerm() {
  switch (GetType()) {
    case kNumberToken:
      return new ZelcorNumberTerm(ZelcorNumberText::ConvertPrefix(mText));
    case kAddressToken:
      return new ZelcorAddressTerm(mText);
    case kNameToken:
      return new ZelcorNameTerm(mText);
    case kOtherToken:
      return new ZelcorStringTerm(mText);
    default:
      return new ZelcorTerm();
  }
}
