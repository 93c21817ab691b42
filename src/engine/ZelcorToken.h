#pragma once

#include <string>
#include <string_view>

#include <boost/container/small_vector.hpp>

#include "host/strings/WideString.h"

class ZelcorTerm;

// The token the parser collects character by character; classifies itself and makes its term.
class ZelcorToken {
 public:
  enum { kUnclassified = -1, kEmptyToken = 0, kNumberToken = 1, kAddressToken = 2, kNameToken = 3, kOtherToken = 4 };

  ZelcorToken() : mType(kUnclassified), mPosition(-1) {}

  // The classification, computed once and cached until the text grows.
  int32 GetType() { return mType != kUnclassified ? mType : Classify(); }
  // A new term for the token, owned by the caller.
  ZelcorTerm* CreateTerm();

  std::u32string_view GetChars() const {
    return mSpan != nullptr ? std::u32string_view(mSpan, mSpanSize) : std::u32string_view(mText.data(), mText.size());
  }
  WideString GetText() const {
    const std::u32string_view chars = GetChars();
    return WideString(std::u32string(chars.begin(), chars.end()));
  }
  int32 GetLength() const { return static_cast<int32>(GetChars().size()); }
  bool16 HoldsCharacters() const { return mSpanSize != 0 || !mText.empty(); }
  void Append(UTF32TextChar c) {
    Hold();
    mText.push_back(static_cast<char32_t>(c.GetValue()));
    Changed();
  }
  void Append(const char32_t* first, const char32_t* last) {
    Hold();
    mText.insert(mText.end(), first, last);
    Changed();
  }
  // Characters of a text that outlives the token: while they follow the token's own in that text, the
  // token only points at them.
  void Extend(const char32_t* first, const char32_t* last) {
    if (mSpan != nullptr && mSpan + mSpanSize == first) {
      mSpanSize += static_cast<size_t>(last - first);
      Changed();
    } else if (mSpan == nullptr && mText.empty()) {
      mSpan = first;
      mSpanSize = static_cast<size_t>(last - first);
      Changed();
    } else {
      ExtendApart(first, last);
    }
  }
  void SetType(int32 type) { mType = type; }
  int32 GetCachedType() const { return mType; }
  int32 GetPosition() const { return mPosition; }
  void SetPosition(int32 position) { mPosition = position; }
  void Reset() {
    mSpan = nullptr;
    mSpanSize = 0;
    mText.clear();
    Changed();
    mPosition = -1;
  }
  // Starts the empty token with characters of ASCII letters, digits, "_" and "$" alone, and classifies
  // them at once when they are digits, letters, or letters and digits of the usual address; other runs
  // are classified by GetType.
  void StartPlain(const char32_t* first, const char32_t* last);
  // StartPlain for the run of such characters from first up to at most last; returns its end.
  const char32_t* StartPlainRun(const char32_t* first, const char32_t* last);

  // Whether the text is in cell-address notation: [$] letters [$] digits, column 1 to 16383, row 1 to 16384.
  static bool16 IsAddress(const WideString& text);

 private:
  // Extend for characters apart from the token's.
  void ExtendApart(const char32_t* first, const char32_t* last);
  int32 Classify();
  void Changed() {
    mType = kUnclassified;
    mNumberRead = false;
  }
  // Copies the characters pointed at into the token's own.
  void Hold() {
    if (mSpan == nullptr) return;
    mText.assign(mSpan, mSpan + mSpanSize);
    mSpan = nullptr;
    mSpanSize = 0;
  }

  // The characters in the parsed text, when the token points at them; else its own, short ones in place.
  const char32_t* mSpan = nullptr;
  size_t mSpanSize = 0;
  boost::container::small_vector<char32_t, 24> mText;
  int32 mType;
  int32 mPosition;
  // The fields of the address the text names, set when it is classified as one.
  int32 mRow = -1;
  int32 mColumn = -1;
  bool16 mRowAbsolute = kFalse;
  bool16 mColumnAbsolute = kFalse;
  // The value of a number token of digits alone, read as StartPlain classified it.
  bool mNumberRead = false;
  double mNumber = 0;
};
