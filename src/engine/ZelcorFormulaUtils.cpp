#include "src/engine/ZelcorFormulaUtils.h"

void ZelcorFormulaUtils::SubstituteQuotationsWithUnicode(WideString* text) {
  if (text == nullptr) return;
  for (int32 i = 0; i < text->CharCount(); ++i) {
    const uint32 c = text->GetChar(i).GetValue();
    if (c >= 0x201C && c <= 0x201F) {
      text->SetChar(i, UTF32TextChar(U'"'));
    } else if (c >= 0x2018 && c <= 0x201B) {
      text->SetChar(i, UTF32TextChar(U'\''));
    }
  }
}
