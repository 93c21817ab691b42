/*
 * Replaces typographic quotation marks in place, one character for one, so indexes into the text
 * stay valid.
 */
#include "src/engine/ZelcorFormulaUtils.h"

void ZelcorFormulaUtils::SubstituteQuotationsWithUnicode(WideString* text) {
  if (text == nullptr) return;
  const std::u32string& chars = text->GetChars();
  for (size_t i = 0; i < chars.size(); ++i) {
    const uint32 c = chars[i];
    if (c >= 0x201C && c <= 0x201F) {
      text->SetChar(static_cast<int32>(i), UTF32TextChar(U'"'));
    } else if (c >= 0x2018 && c <= 0x201B) {
      // An apostrophe typed as U+2019 is changed as well.
      text->SetChar(static_cast<int32>(i), UTF32TextChar(U'\''));
    }
  }
}
