/*
 * A string value class over the code-point text of UnicodeSavvyString, adding chained appends,
 * substrings and comparison but no data of its own. The operators compare code points exactly,
 * while compare can ignore case, so two strings may differ under == and still compare as equal
 * there.
 */
#pragma once

#include "host/strings/UnicodeSavvyString.h"

class PMString;

class WideString : public UnicodeSavvyString {
 public:
  WideString() = default;
  explicit WideString(const char* utf8) : UnicodeSavvyString(utf8) {}
  explicit WideString(const std::string& utf8) : UnicodeSavvyString(utf8) {}
  explicit WideString(std::u32string chars) : UnicodeSavvyString(std::move(chars)) {}
  explicit WideString(const PMString& text);

  WideString& Append(const WideString& other) {
    AppendChars(other);
    return *this;
  }
  WideString& Append(UTF32TextChar c) {
    AppendUTF32TextChar(c);
    return *this;
  }
  /* Without a position the text goes in front, not at the end. */
  void Insert(const WideString& other, int32 position = 0) { InsertChars(other, position); }
  WideString Substring(int32 position, int32 count = -1) const;
  int32 compare(bool16 caseSensitive, const WideString& other) const { return CompareChars(caseSensitive, other); }

  bool operator==(const WideString& other) const { return mChars == other.mChars; }
  bool operator!=(const WideString& other) const { return mChars != other.mChars; }
  /* Orders by code point value, so Z (0x5A) comes before a (0x61). */
  bool operator<(const WideString& other) const { return mChars < other.mChars; }

  void ReadWrite(IPMStream* stream) { ReadWriteChars(stream); }
};
