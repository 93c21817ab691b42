#pragma once

#include "host/strings/PMString.h"

namespace StringUtils {
// Puts the parameters in place of "^1" to "^7". A parameter that is translatable and not yet
// translated is translated first; kNullString parameters leave their placeholder untouched.
void ReplaceStringParameters(PMString* text, const PMString& p1 = kNullString, const PMString& p2 = kNullString,
                             const PMString& p3 = kNullString, const PMString& p4 = kNullString,
                             const PMString& p5 = kNullString, const PMString& p6 = kNullString,
                             const PMString& p7 = kNullString);
}  // namespace StringUtils
