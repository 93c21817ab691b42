#pragma once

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

  const WideString& GetText() const { return mText; }
  int32 GetLength() const { return mText.CharCount(); }
  bool16 HoldsCharacters() const { return !mText.IsEmpty(); }
  void Append(UTF32TextChar c) {
    mText.Append(c);
    mType = kUnclassified;
  }
  void SetType(int32 type) { mType = type; }
  int32 GetCachedType() const { return mType; }
  int32 GetPosition() const { return mPosition; }
  void SetPosition(int32 position) { mPosition = position; }
  void Reset() {
    mText.Clear();
    mType = kUnclassified;
    mPosition = -1;
  }

  // Whether the text is in cell-address notation: [$] letters [$] digits, column 1 to 16383, row 1 to 16384.
  static bool16 IsAddress(const WideString& text);

 private:
  WideString mText;
  int32 mType;
  int32 mPosition;
};
