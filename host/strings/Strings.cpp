/*
 * Edits, compares, converts and stores text kept as one char32_t per character, so positions and
 * counts are in characters, not bytes. UTF-8 comes in through FromUTF8 and goes out through
 * GetUTF8String, while streams carry UTF-16 units; ICU does the work beyond plain ASCII.
 * PMString::Translate looks its text up in the one StringTable, and ReplaceStringParameters
 * translates the parameters it inserts.
 */
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "host/db/IPMStream.h"
#include "host/strings/PMString.h"
#include "host/strings/StringTable.h"
#include "host/strings/StringUtils.h"
#include "host/strings/UnicodeClass.h"

namespace {
std::u32string FromUTF8(const char* data, size_t size) {
  // Plain ASCII needs no conversion.
  size_t ascii = 0;
  while (ascii < size && static_cast<unsigned char>(data[ascii]) < 0x80) ++ascii;
  if (ascii == size) return std::u32string(data, data + size);
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(data, static_cast<int32_t>(size)));
  std::u32string result;
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    result.push_back(static_cast<char32_t>(c));
    // A character above U+FFFF takes two UTF-16 units: U+1F600 is read whole by char32At and the
    // index moves on by 2.
    i += U16_LENGTH(c);
  }
  return result;
}

std::u32string FromUTF8(const std::string& utf8) { return FromUTF8(utf8.data(), utf8.size()); }

std::u32string FromUTF8(const char* utf8) {
  return utf8 != nullptr ? FromUTF8(utf8, std::strlen(utf8)) : std::u32string();
}

bool IsASCII(const std::u32string& chars) {
  for (char32_t c : chars) {
    if (c >= 0x80) return false;
  }
  return true;
}

int32 Clamp(int32 value, int32 low, int32 high) { return std::max(low, std::min(value, high)); }
}  // namespace

// ReplaceStringParameters recognizes this object by its address, so another empty PMString does
// not count as an omitted parameter.
const PMString kNullString;

UnicodeSavvyString::UnicodeSavvyString(const char* utf8) : mChars(FromUTF8(utf8)) {}
UnicodeSavvyString::UnicodeSavvyString(const std::string& utf8) : mChars(FromUTF8(utf8)) {}

void UnicodeSavvyString::AppendUTF8(const char* utf8) { mChars += FromUTF8(utf8); }

// A position outside the text is moved to the nearest end: in a text of five characters, -3
// inserts at 0 and 9 at 5.
void UnicodeSavvyString::InsertUTF32TextChar(UTF32TextChar c, int32 position) {
  position = Clamp(position, 0, CharCount());
  mChars.insert(mChars.begin() + position, static_cast<char32_t>(c.GetValue()));
}

void UnicodeSavvyString::InsertChars(const UnicodeSavvyString& other, int32 position) {
  position = Clamp(position, 0, CharCount());
  mChars.insert(static_cast<size_t>(position), other.mChars);
}

// A bad start is ignored rather than clamped, but a count that runs past the end is cut: on
// "abcde", position 3 with count 10 removes the available 2 characters.
void UnicodeSavvyString::Remove(int32 position, int32 count) {
  if (position < 0 || position >= CharCount() || count <= 0) return;
  const int64 available = static_cast<int64>(CharCount()) - position;
  mChars.erase(static_cast<size_t>(position), static_cast<size_t>(std::min<int64>(count, available)));
}

void UnicodeSavvyString::SetChar(int32 index, UTF32TextChar c) {
  if (index < 0 || index >= CharCount()) return;
  mChars[static_cast<size_t>(index)] = static_cast<char32_t>(c.GetValue());
}

int32 UnicodeSavvyString::IndexOf(UTF32TextChar c, int32 from) const {
  if (from < 0) from = 0;
  if (from >= CharCount()) return -1;
  const size_t found = mChars.find(static_cast<char32_t>(c.GetValue()), static_cast<size_t>(from));
  return found == std::u32string::npos ? -1 : static_cast<int32>(found);
}

int32 UnicodeSavvyString::LastIndexOf(UTF32TextChar c) const {
  const size_t found = mChars.rfind(static_cast<char32_t>(c.GetValue()));
  return found == std::u32string::npos ? -1 : static_cast<int32>(found);
}

int32 UnicodeSavvyString::IndexOfChars(const UnicodeSavvyString& what, int32 from) const {
  if (from < 0) from = 0;
  // Unlike in IndexOf, a start equal to the length is allowed, because an empty search text is
  // found there: in "abc" from 3 the result is 3.
  if (from > CharCount()) return -1;
  const size_t found = mChars.find(what.mChars, static_cast<size_t>(from));
  return found == std::u32string::npos ? -1 : static_cast<int32>(found);
}

// Maps character by character, so the length and all positions stay the same; a letter whose full
// uppercase form is longer, such as U+00DF, is left as it is.
void UnicodeSavvyString::ToUpper() {
  for (char32_t& c : mChars) c = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

void UnicodeSavvyString::ToLower() {
  for (char32_t& c : mChars) c = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

// Orders by code point, not by the rules of a language. Case-sensitively "B" (66) comes before "a"
// (97); folded, "b" (98) comes after it. If one text begins with the other, the shorter comes
// first.
int32 UnicodeSavvyString::CompareChars(bool16 caseSensitive, const UnicodeSavvyString& other) const {
  const size_t common = std::min(mChars.size(), other.mChars.size());
  for (size_t i = 0; i < common; ++i) {
    UChar32 a = static_cast<UChar32>(mChars[i]);
    UChar32 b = static_cast<UChar32>(other.mChars[i]);
    if (!caseSensitive) {
      a = u_foldCase(a, U_FOLD_CASE_DEFAULT);
      b = u_foldCase(b, U_FOLD_CASE_DEFAULT);
    }
    if (a != b) return a < b ? -1 : 1;
  }
  if (mChars.size() == other.mChars.size()) return 0;
  return mChars.size() < other.mChars.size() ? -1 : 1;
}

std::string UnicodeSavvyString::GetUTF8String() const {
  if (IsASCII(mChars)) return std::string(mChars.begin(), mChars.end());
  icu::UnicodeString text = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(mChars.data()),
                                                          static_cast<int32_t>(mChars.size()));
  std::string result;
  text.toUTF8String(result);
  return result;
}

std::u16string UnicodeSavvyString::GetUTF16() const {
  if (IsASCII(mChars)) return std::u16string(mChars.begin(), mChars.end());
  icu::UnicodeString text = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(mChars.data()),
                                                          static_cast<int32_t>(mChars.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()), static_cast<size_t>(text.length()));
}

void UnicodeSavvyString::SetUTF16(const std::u16string& units) {
  // Without surrogates every unit is a character of its own.
  if (std::none_of(units.begin(), units.end(), [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; })) {
    mChars.assign(units.begin(), units.end());
    return;
  }
  // Surrogate pairs are joined: D83D DE00 becomes the one character U+1F600. A lone surrogate is
  // returned by char32At as it is and kept as a character.
  icu::UnicodeString text(reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()));
  mChars.clear();
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    mChars.push_back(static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
}

// Stores a count and then the UTF-16 units. The count is in units, not characters: "a" followed by
// U+1F600 is stored with count 3. On reading, mChars is set at the very end, so a failed read
// leaves the old text.
void UnicodeSavvyString::ReadWriteChars(IPMStream* stream) {
  if (stream->IsReading()) {
    int32 count = -1;
    stream->XferInt32(count);
    if (stream->Failed()) return;
    if (count < 0) {
      stream->SetFailed();
      return;
    }
    std::u16string units;
    // Read unit by unit so that a damaged count stops at the end of the data.
    for (int32 i = 0; i < count; ++i) {
      int16 unit = 0;
      stream->XferInt16(unit);
      if (stream->Failed()) return;
      units.push_back(static_cast<char16_t>(static_cast<uint16>(unit)));
    }
    SetUTF16(units);
  } else {
    const std::u16string units = GetUTF16();
    int32 count = static_cast<int32>(units.size());
    stream->XferInt32(count);
    for (char16_t unit : units) {
      int16 raw = static_cast<int16>(unit);
      stream->XferInt16(raw);
    }
  }
}

// Stores no count: the first unit tells whether a second follows. A lead surrogate without its
// trail, or a trail standing first, fails the stream, and mValue keeps its old value.
void UTF32TextChar::ReadWriteUTF16(IPMStream* stream) {
  if (stream->IsReading()) {
    int16 first = 0;
    stream->XferInt16(first);
    if (stream->Failed()) return;
    const uint16 lead = static_cast<uint16>(first);
    if (U16_IS_LEAD(lead)) {
      int16 second = 0;
      stream->XferInt16(second);
      if (stream->Failed()) return;
      const uint16 trail = static_cast<uint16>(second);
      if (!U16_IS_TRAIL(trail)) {
        stream->SetFailed();
        return;
      }
      // For D83D and DE00: 0x3D shifted left by 10 is 0xF400, plus 0x200 and 0x10000 gives
      // 0x1F600.
      mValue = static_cast<uint32>(U16_GET_SUPPLEMENTARY(lead, trail));
    } else if (U16_IS_TRAIL(lead)) {
      stream->SetFailed();
    } else {
      mValue = lead;
    }
  } else if (mValue > 0xFFFF && mValue <= 0x10FFFF) {
    int16 lead = static_cast<int16>(U16_LEAD(mValue));
    int16 trail = static_cast<int16>(U16_TRAIL(mValue));
    stream->XferInt16(lead);
    stream->XferInt16(trail);
  } else {
    // A value beyond U+10FFFF has no UTF-16 form, so U+FFFD is written for it.
    int16 unit = static_cast<int16>(mValue <= 0xFFFF ? mValue : 0xFFFD);
    stream->XferInt16(unit);
  }
}

WideString::WideString(const PMString& text) : UnicodeSavvyString(text.GetChars()) {}

WideString WideString::Substring(int32 position, int32 count) const {
  if (position < 0 || position >= CharCount()) return WideString();
  const int64 available = static_cast<int64>(CharCount()) - position;
  // A negative count takes the rest. On "abcdef", position 4 with count 5 finds 2 available and
  // gives "ef".
  const int64 take = count < 0 ? available : std::min<int64>(count, available);
  return WideString(mChars.substr(static_cast<size_t>(position), static_cast<size_t>(take)));
}

PMString PMString::Substring(int32 position, int32 count) const {
  return PMString(WideString(mChars).Substring(position, count).GetChars());
}

void PMString::Translate() {
  if (!mTranslatable || mTranslated) return;
  // Set before the lookup, so a text with no entry is not looked up again either, and a
  // translation that is itself a key is not translated further.
  mTranslated = kTrue;
  const std::string* text = StringTable::Instance().Find(GetUTF8String());
  if (text != nullptr) mChars = FromUTF8(*text);
}

StringTable& StringTable::Instance() {
  static StringTable table;
  return table;
}

void StringTable::AddTable(const std::string& tableText) {
  std::istringstream lines(tableText);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string text;
    for (size_t i = tab + 1; i < line.size(); ++i) {
      // The escaped character is consumed here, so two backslashes and an n give a backslash and
      // an n, not a line break. Another escaped character stands for itself, and a lone backslash
      // at the end of the line is kept.
      if (line[i] == '\\' && i + 1 < line.size()) {
        const char next = line[++i];
        text.push_back(next == 't' ? '\t' : next == 'n' ? '\n' : next);
      } else {
        text.push_back(line[i]);
      }
    }
    mTexts[line.substr(0, tab)] = text;
  }
}

const std::string* StringTable::Find(const std::string& key) const {
  auto found = mTexts.find(key);
  // Points into the map, whose nodes do not move, so it stays valid as tables are added; a later
  // entry for the same key changes the text it points to.
  return found == mTexts.end() ? nullptr : &found->second;
}

// Builds the result apart in one pass, so a "^2" inside an inserted parameter is not replaced in
// turn. "^1 of ^2" with "3" and "5" gives "3 of 5"; a caret before any other character, as in
// "^8", is copied.
void StringUtils::ReplaceStringParameters(PMString* text, const PMString& p1, const PMString& p2, const PMString& p3,
                                          const PMString& p4, const PMString& p5, const PMString& p6,
                                          const PMString& p7) {
  if (text == nullptr) return;
  const PMString* parameters[7] = {&p1, &p2, &p3, &p4, &p5, &p6, &p7};
  PMString result;
  result.SetTranslatable(text->IsTranslatable());
  if (text->HasTranslated()) result.SetTranslated();
  for (int32 i = 0; i < text->CharCount(); ++i) {
    const uint32 c = text->GetChar(i).GetValue();
    const uint32 next = text->GetChar(i + 1).GetValue();
    if (c == '^' && next >= '1' && next <= '7' && parameters[next - '1'] != &kNullString) {
      PMString parameter = *parameters[next - '1'];
      parameter.Translate();
      result.Append(parameter);
      ++i;
    } else {
      result.AppendW(UTF32TextChar(c));
    }
  }
  *text = result;
}

bool16 UnicodeClass::IsLetter(UTF32TextChar c) {
  return u_isalpha(static_cast<UChar32>(c.GetValue())) ? kTrue : kFalse;
}
// The ASCII digits 0 to 9, not Roman numerals.
bool16 UnicodeClass::IsRomanDigit(UTF32TextChar c) { return c.GetValue() >= '0' && c.GetValue() <= '9'; }
bool16 UnicodeClass::IsWhiteSpace(UTF32TextChar c) {
  return u_isUWhiteSpace(static_cast<UChar32>(c.GetValue())) ? kTrue : kFalse;
}
// Takes letter numbers such as U+2167 and fractions such as U+00BD as well as decimal digits.
bool16 UnicodeClass::IsAnyNumber(UTF32TextChar c) {
  const int8_t type = u_charType(static_cast<UChar32>(c.GetValue()));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}
UTF32TextChar UnicodeClass::ToUpper(UTF32TextChar c) {
  return UTF32TextChar(static_cast<uint32>(u_toupper(static_cast<UChar32>(c.GetValue()))));
}
UTF32TextChar UnicodeClass::ToLower(UTF32TextChar c) {
  return UTF32TextChar(static_cast<uint32>(u_tolower(static_cast<UChar32>(c.GetValue()))));
}

// Folds with the same option as CompareChars, so two characters that fold alike here compare equal
// there when case is ignored.
UTF32TextChar UnicodeClass::FoldCase(UTF32TextChar c) {
  return UTF32TextChar(static_cast<uint32>(u_foldCase(static_cast<UChar32>(c.GetValue()), U_FOLD_CASE_DEFAULT)));
}
