/*
 * Turns parse error codes into readable text, using a string table that is built once, on first
 * use, and searched by the code's hexadecimal form.
 */
#include "tools/zelcor/ParseErrorText.h"

#include <cstdio>

#include "host/strings/StringTable.h"

// The text of ZelcorParseErrorStrings.txt, compiled in at configure time.
extern const char* const kZelcorParseErrorStrings;

namespace {
const StringTable& Table() {
  static const StringTable table = [] {
    StringTable texts;
    texts.AddTable(kZelcorParseErrorStrings);
    return texts;
  }();
  return table;
}
}  // namespace

std::string ParseErrorText::Hex(ErrorCode code) {
  char text[16];
  // This form is also the lookup key in Text, so it must match the table's keys: upper case digits
  // without padding, 26 becoming "0x1A".
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(code.Get()));
  return text;
}

std::string ParseErrorText::Text(ErrorCode code) {
  const std::string* text = Table().Find(Hex(code));
  return text != nullptr ? *text : "The formula does not parse";
}

std::string ParseErrorText::Describe(ErrorCode code, int32 position, int32 length) {
  return Hex(code) + " at " + std::to_string(position) + ", length " + std::to_string(length) + ": " + Text(code);
}
