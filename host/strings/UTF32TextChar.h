#pragma once

#include "host/object/HostTypes.h"

class IPMStream;

// One Unicode code point.
class UTF32TextChar {
 public:
  constexpr UTF32TextChar() : mValue(0) {}
  constexpr UTF32TextChar(uint32 value) : mValue(value) {}  // NOLINT: code points convert freely
  constexpr uint32 GetValue() const { return mValue; }
  constexpr bool operator==(UTF32TextChar other) const { return mValue == other.mValue; }
  constexpr bool operator!=(UTF32TextChar other) const { return mValue != other.mValue; }
  constexpr bool operator<(UTF32TextChar other) const { return mValue < other.mValue; }

  // Streams the character as UTF-16: one unit, or two for a character outside the basic plane.
  // A malformed or short read fails the stream and leaves the character unchanged.
  void ReadWriteUTF16(IPMStream* stream);

 private:
  uint32 mValue;
};

constexpr UTF32TextChar kTextChar_ZeroWidthNonBreakingSpace(0xFEFF);
