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
  int32 GetType();
  // A new term for the token, owned by the caller.
  ZelcorTerm* CreateTerm();

  std::u32string_view GetChars() const { return std::u32string_view(mText.data(), mText.size()); }
  WideString GetText() const { return WideString(std::u32string(mText.begin(), mText.end())); }
  int32 GetLength() const { return static_cast<int32>(mText.size()); }
  bool16 HoldsCharacters() const { return !mText.empty(); }
  void Append(UTF32TextChar c) {
    mText.push_back(static_cast<char32_t>(c.GetValue()));
    mType = kUnclassified;
  }
  void Append(const char32_t* first, const char32_t* last) {
    mText.insert(mText.end(), first, last);
    mType = kUnclassified;
  }
  void SetType(int32 type) { mType = type; }
  int32 GetCachedType() const { return mType; }
  int32 GetPosition() const { return mPosition; }
  void SetPosition(int32 position) { mPosition = position; }
  void Reset() {
    mText.clear();
    mType = kUnclassified;
    mPosition = -1;
  }

  // Whether the text is in cell-address notation: [$] letters [$] digits, column 1 to 16383, row 1 to 16384.
  static bool16 IsAddress(const WideString& text);

 private:
  // Short tokens are held in place.
  boost::container::small_vector<char32_t, 24> mText;
  int32 mType;
  int32 mPosition;
  // The fields of the address the text names, set when it is classified as one.
  int32 mRow = -1;
  int32 mColumn = -1;
  bool16 mRowAbsolute = kFalse;
  bool16 mColumnAbsolute = kFalse;
};
