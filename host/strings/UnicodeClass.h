#pragma once

#include "host/strings/UTF32TextChar.h"

namespace UnicodeClass {
bool16 IsLetter(UTF32TextChar c);
// The ASCII digits 0 to 9.
bool16 IsRomanDigit(UTF32TextChar c);
bool16 IsWhiteSpace(UTF32TextChar c);
// Any character of the number categories (decimal digits, letter numbers, other numbers).
bool16 IsAnyNumber(UTF32TextChar c);
UTF32TextChar ToUpper(UTF32TextChar c);
UTF32TextChar ToLower(UTF32TextChar c);
// Simple case folding: two texts are equal without case when their folded characters are.
UTF32TextChar FoldCase(UTF32TextChar c);
}  // namespace UnicodeClass
