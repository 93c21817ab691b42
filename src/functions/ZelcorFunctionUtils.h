#pragma once

#include "host/strings/PMString.h"
#include "host/strings/WideString.h"
#include "src/common/ZelcorID.h"

class ZelcorTerm;

// What every library function shares: the tolerance, reading arguments and making result terms.
namespace ZelcorFunctionUtils {

// One tolerance for every comparison of numbers.
constexpr PMReal kTolerance = 1e-8;

// Whether the term reads as a number; its value goes to *value when it does.
bool16 ReadNumber(ZelcorTerm* term, PMReal* value);
// The plain text: a string's characters, a number's "%-.7g" text.
WideString PlainText(ZelcorTerm* term);

// Truncates toward zero into the int32 range: values beyond it saturate and not-a-number gives 0,
// so that no number from formula text reaches a conversion it does not fit.
int32 TruncateToInt32(PMReal value);

ZelcorTerm* NewNumber(PMReal value);
ZelcorTerm* NewString(const WideString& text);
// An error naming an argument: the translated key with the argument's quoted text as parameter 1.
ZelcorTerm* NewArgumentError(ErrorCode code, const char* key, ZelcorTerm* argument);
// An error that names no argument: the key alone, translated when the error is shown.
ZelcorTerm* NewKeyError(ErrorCode code, const char* key);

}  // namespace ZelcorFunctionUtils
