#include "src/engine/ZelcorToken.h"

#include <algorithm>

#include "host/strings/UnicodeClass.h"
#include "src/engine/ZelcorTypes.h"

namespace {

constexpr int64 kMaxIndex = 16383;

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// The characters of a plain run: ASCII letters, digits, "_" and "$".
bool IsPlainCharacter(char32_t c) { return (c - U'0' < 10) || ((c | 0x20) - U'a' < 26) || c == U'_' || c == U'$'; }

bool IsASCIILetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

bool IsLetter(char32_t c) { return c < 0x80 ? IsASCIILetter(c) : UnicodeClass::IsLetter(UTF32TextChar(c)) != kFalse; }

bool IsNumberText(std::u32string_view chars) {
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

// The fields of an address in cell-address notation, as the address term reads them from its text.
struct AddressFields {
  int32 row = -1;
  int32 column = -1;
  bool16 rowAbsolute = kFalse;
  bool16 columnAbsolute = kFalse;
};

bool ReadAddress(std::u32string_view chars, AddressFields* fields) {
  int64 i = static_cast<int64>(chars.size()) - 1;
  // The scans stop as soon as a value passes the largest index, so long runs cannot overflow.
  int64 row = -1, place = 1;
  for (; i >= 0 && IsDigit(chars[i]); --i) {
    const int64 digit = chars[i] - U'0';
    // Leading zeros add nothing, however many there are; any other digit that far up is too much.
    if (place > kMaxIndex) {
      if (digit != 0) return false;
      continue;
    }
    row += digit * place;
    if (row > kMaxIndex) return false;
    place *= 10;
  }
  if (row < 0 || row > kMaxIndex) return false;
  bool rowAbsolute = false;
  if (i >= 0 && chars[i] == U'$') {
    rowAbsolute = true;
    --i;
  }
  int64 column = -1;
  place = 1;
  bool first = true;
  for (; i >= 0 && IsASCIILetter(chars[i]); --i) {
    if (column > kMaxIndex) return false;
    const int64 letter = static_cast<int64>(chars[i] >= U'a' ? chars[i] - 32 : chars[i]) - 64;
    column += letter * place + (first ? 1 : 0);
    first = false;
    if (column > kMaxIndex) return false;
    place *= 26;
  }
  if (column < 0 || column > kMaxIndex) return false;
  bool columnAbsolute = false;
  if (i >= 0 && chars[i] == U'$') {
    columnAbsolute = true;
    --i;
  }
  if (i >= 0 || column < 1) return false;
  fields->row = static_cast<int32>(row);
  fields->column = static_cast<int32>(column);
  fields->rowAbsolute = rowAbsolute ? kTrue : kFalse;
  fields->columnAbsolute = columnAbsolute ? kTrue : kFalse;
  return true;
}

// The usual address, a few letters and digits and no "$", read forwards; false leaves the text to
// ReadAddress, which reads it the same way.
bool ReadPlainAddress(std::u32string_view chars, AddressFields* fields) {
  // One to three letters, then one to five digits.
  const size_t size = chars.size();
  if (size < 2 || size > 8) return false;
  size_t i = 0;
  int64 column = 0;
  for (; i < 3 && i < size; ++i) {
    // Lower case and upper case letters alike: the letter's place in the alphabet counts from 0.
    const char32_t place = (chars[i] | 0x20) - U'a';
    if (place > 25) break;
    column = column * 26 + static_cast<int64>(place) + 1;
  }
  const size_t letters = i;
  if (letters == 0 || letters == size || size - letters > 5) return false;
  int64 row = 0;
  for (; i < size; ++i) {
    const char32_t digit = chars[i] - U'0';
    if (digit > 9) return false;
    row = row * 10 + static_cast<int64>(digit);
  }
  if (column > kMaxIndex || row < 1 || row > kMaxIndex + 1) return false;
  fields->row = static_cast<int32>(row - 1);
  fields->column = static_cast<int32>(column);
  fields->rowAbsolute = kFalse;
  fields->columnAbsolute = kFalse;
  return true;
}

}  // namespace

void ZelcorToken::StartPlain(const char32_t* first, const char32_t* last) {
  const char32_t* end = StartPlainRun(first, last);
  // Characters past the run are no usual kind.
  if (end != last) {
    mSpanSize = static_cast<size_t>(last - first);
    Changed();
  }
}

const char32_t* ZelcorToken::StartPlainRun(const char32_t* first, const char32_t* last) {
  mSpan = first;
  Changed();
  // Letters, then digits: what GetType finds for such characters, told in one pass.
  const char32_t* at = first;
  int64 column = 0;
  for (; at != last; ++at) {
    const char32_t place = (*at | 0x20) - U'a';
    if (place > 25) break;
    // Only up to three letters name a column of the usual address.
    if (at - first < 3) column = column * 26 + static_cast<int64>(place) + 1;
  }
  const char32_t* const digitsStart = at;
  int64 row = 0;
  for (; at != last; ++at) {
    const char32_t digit = *at - U'0';
    if (digit > 9) break;
    // Past 15 digits neither an exact integer nor a row.
    if (row <= 999999999999999) row = row * 10 + static_cast<int64>(digit);
  }
  if (at != last && IsPlainCharacter(*at)) {
    // "_", "$", or letters after digits: GetType tells the whole run.
    while (++at != last && IsPlainCharacter(*at)) {
    }
    mSpanSize = static_cast<size_t>(at - first);
    return at;
  }
  mSpanSize = static_cast<size_t>(at - first);
  const size_t letters = static_cast<size_t>(digitsStart - first);
  const size_t digits = static_cast<size_t>(at - digitsStart);
  if (row > 999999999999999) return at;
  if (letters == 0) {
    mType = kNumberToken;
    mNumberRead = true;
    mNumber = static_cast<double>(row);
  } else if (digits == 0) {
    mType = kNameToken;
  } else if (letters <= 3 && digits <= 5 && column <= kMaxIndex && row >= 1 && row <= kMaxIndex + 1) {
    mType = kAddressToken;
    mRow = static_cast<int32>(row - 1);
    mColumn = static_cast<int32>(column);
    mRowAbsolute = kFalse;
    mColumnAbsolute = kFalse;
  }
  return at;
}

void ZelcorToken::ExtendApart(const char32_t* first, const char32_t* last) { Append(first, last); }

bool16 ZelcorToken::IsAddress(const WideString& text) {
  AddressFields fields;
  return ReadAddress(text.GetChars(), &fields) ? kTrue : kFalse;
}

int32 ZelcorToken::Classify() {
  const std::u32string_view chars = GetChars();
  AddressFields address;
  if (chars.empty()) {
    mType = kEmptyToken;
  } else if (chars.size() == 1 && IsDigit(chars[0])) {
    mType = kNumberToken;
  } else if (IsASCIILetter(chars[0]) && ReadPlainAddress(chars, &address)) {
    // A text that starts with a letter is never a number.
    mType = kAddressToken;
    mRow = address.row;
    mColumn = address.column;
    mRowAbsolute = kFalse;
    mColumnAbsolute = kFalse;
  } else if (IsASCIILetter(chars[0]) && std::all_of(chars.begin(), chars.end(), IsASCIILetter)) {
    // Letters alone are neither a number nor an address.
    mType = kNameToken;
  } else if (IsNumberText(chars)) {
    mType = kNumberToken;
  } else if (ReadAddress(chars, &address)) {
    mType = kAddressToken;
    mRow = address.row;
    mColumn = address.column;
    mRowAbsolute = address.rowAbsolute;
    mColumnAbsolute = address.columnAbsolute;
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
    case kNumberToken: {
      if (mNumberRead) return new ZelcorNumberTerm(mNumber);
      const std::u32string_view chars = GetChars();
      return new ZelcorNumberTerm(ZelcorNumberText::ConvertPrefix(chars.data(), chars.size()));
    }
    case kAddressToken:
      return new ZelcorAddressTerm(UIDRef(), mRowAbsolute, mRow, mColumnAbsolute, mColumn);
    case kNameToken:
      return new ZelcorNameTerm(GetText());
    case kOtherToken: {
      // The usual negative format, copied rather than read from UTF-8 for every string.
      static const WideString kNegativeFormat("-#");
      const std::u32string_view chars = GetChars();
      return new ZelcorStringTerm(std::u32string(chars.begin(), chars.end()), UTF32TextChar(0), UTF32TextChar(0),
                                  kNegativeFormat);
    }
    default:
      return new ZelcorTerm();
  }
}
