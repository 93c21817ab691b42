/*
 * Stores the global error code with its text, touching the text only when one is given or an old
 * one has to go.
 */
#include "host/commands/ErrorUtils.h"

namespace {
PMString& GlobalText() {
  static PMString text;
  return text;
}
}  // namespace

ErrorUtils::Internal::GlobalErrorState ErrorUtils::Internal::gState;

void ErrorUtils::Internal::SetCodeAndText(ErrorCode code, const PMString* errorString) {
  gState.code = code;
  if (errorString != nullptr) {
    GlobalText() = *errorString;
    gState.textGiven = true;
  } else if (gState.textGiven) {
    // An earlier call's text must not be read with this code.
    GlobalText() = PMString();
    gState.textGiven = false;
  }
}

const PMString& ErrorUtils::PMGetGlobalErrorString() { return GlobalText(); }
