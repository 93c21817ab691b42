#pragma once

#include "host/strings/WideString.h"

// The host's user-visible string: a text with a translation state. A string is translatable and not
// yet translated when made; Translate replaces a text that is a key of the string tables by its
// translation, once.
class PMString : public UnicodeSavvyString {
 public:
  PMString() = default;
  PMString(const char* utf8) : UnicodeSavvyString(utf8) {}  // NOLINT: literals convert as in the host
  explicit PMString(const std::string& utf8) : UnicodeSavvyString(utf8) {}
  explicit PMString(const WideString& text) : UnicodeSavvyString(text.GetChars()) {}
  explicit PMString(std::u32string chars) : UnicodeSavvyString(std::move(chars)) {}

  void Translate();
  void SetTranslated() { mTranslated = kTrue; }
  void SetTranslatable(bool16 translatable) { mTranslatable = translatable; }
  bool16 IsTranslatable() const { return mTranslatable; }
  bool16 HasTranslated() const { return mTranslated; }

  PMString& Append(const PMString& other) {
    AppendChars(other);
    return *this;
  }
  PMString& Append(const char* utf8) {
    AppendUTF8(utf8);
    return *this;
  }
  PMString& AppendW(const WideString& other) {
    AppendChars(other);
    return *this;
  }
  PMString& AppendW(UTF32TextChar c) {
    AppendUTF32TextChar(c);
    return *this;
  }
  void Insert(const PMString& other, int32 position = 0) { InsertChars(other, position); }
  UTF32TextChar GetWChar(int32 index) const { return GetChar(index); }
  int32 IndexOfCharacter(UTF32TextChar c, int32 from = 0) const { return IndexOf(c, from); }
  int32 LastIndexOfCharacter(UTF32TextChar c) const { return LastIndexOf(c); }
  int32 IndexOfString(const PMString& what, int32 from = 0) const { return IndexOfChars(what, from); }
  PMString Substring(int32 position, int32 count = -1) const;
  int32 Compare(bool16 caseSensitive, const PMString& other) const { return CompareChars(caseSensitive, other); }
  bool16 IsEqual(const PMString& other, bool16 caseSensitive = kTrue) const {
    return CompareChars(caseSensitive, other) == 0;
  }

  bool operator==(const PMString& other) const { return mChars == other.mChars; }
  bool operator!=(const PMString& other) const { return mChars != other.mChars; }
  bool operator<(const PMString& other) const { return mChars < other.mChars; }

  // The text only; the translation state is not stored.
  void ReadWrite(IPMStream* stream) { ReadWriteChars(stream); }

 private:
  bool16 mTranslatable = kTrue;
  bool16 mTranslated = kFalse;
};

extern const PMString kNullString;
