#include "src/functions/ZelcorCharFunction.h"

#include <cmath>

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorCharFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* operand = arguments[0];
  ZELCOR_CHECK_NIL(operand, nullptr);
  PMReal x = 0.0;
  // The code is tested as a double, before any conversion: only code points that a text can hold
  // pass, never a surrogate or a value beyond U+10FFFF.
  const bool readable = ZelcorFunctionUtils::ReadNumber(operand, &x);
  const bool inRange = readable && x > ZelcorFunctionUtils::kTolerance && x < 1114112.0;
  const uint32 code = inRange ? static_cast<uint32>(std::trunc(x)) : 0;
  if (!inRange || (code >= 0xD800 && code <= 0xDFFF)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANaturalNumberError,
                                                 "zq14f6kZelcorNotANaturalNumberErrorKey", operand);
  }
  WideString text;
  text.AppendUTF32TextChar(UTF32TextChar(code));
  return ZelcorFunctionUtils::NewString(text);
}
