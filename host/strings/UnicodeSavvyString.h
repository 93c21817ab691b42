#pragma once

#include <string>

#include "host/object/HostTypes.h"
#include "host/strings/UTF32TextChar.h"

class IPMStream;

// The common part of the host's strings: text held and indexed by Unicode code point, so that a
// character outside the basic plane counts as one character.
class UnicodeSavvyString {
 public:
  UnicodeSavvyString() = default;
  explicit UnicodeSavvyString(const char* utf8);
  explicit UnicodeSavvyString(const std::string& utf8);
  explicit UnicodeSavvyString(std::u32string chars) : mChars(std::move(chars)) {}

  int32 CharCount() const { return static_cast<int32>(mChars.size()); }
  bool16 IsEmpty() const { return mChars.empty(); }
  // Out-of-range indexes give the character 0.
  UTF32TextChar GetChar(int32 index) const {
    if (index < 0 || index >= CharCount()) return UTF32TextChar(0);
    return UTF32TextChar(static_cast<uint32>(mChars[static_cast<size_t>(index)]));
  }
  UTF32TextChar operator[](int32 index) const { return GetChar(index); }

  void Clear() { mChars.clear(); }
  void AppendUTF32TextChar(UTF32TextChar c) { mChars.push_back(static_cast<char32_t>(c.GetValue())); }
  void AppendChars(const UnicodeSavvyString& other) { mChars += other.mChars; }
  void AppendUTF8(const char* utf8);
  // Positions are clamped to the text; a negative count removes nothing.
  void InsertUTF32TextChar(UTF32TextChar c, int32 position);
  void InsertChars(const UnicodeSavvyString& other, int32 position);
  void Remove(int32 position, int32 count = 1);
  void SetChar(int32 index, UTF32TextChar c);

  // -1 when not found.
  int32 IndexOf(UTF32TextChar c, int32 from = 0) const;
  int32 LastIndexOf(UTF32TextChar c) const;
  int32 IndexOfChars(const UnicodeSavvyString& what, int32 from = 0) const;

  // Unicode simple case mapping, in place.
  void ToUpper();
  void ToLower();

  // Exact code-point order; without case sensitivity both sides are case-folded first.
  int32 CompareChars(bool16 caseSensitive, const UnicodeSavvyString& other) const;

  std::string GetUTF8String() const;
  const std::u32string& GetChars() const { return mChars; }
  std::u16string GetUTF16() const;
  void SetUTF16(const std::u16string& units);

 protected:
  // Stream form: an int32 count of UTF-16 units, then the units.
  void ReadWriteChars(IPMStream* stream);

  std::u32string mChars;
};
