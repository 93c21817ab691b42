#pragma once

#include "host/object/HostIDs.h"
#include "host/strings/PMString.h"

// The global error code: set by a command at the end of Do, read by the host and by the command's caller.
// The host clears it before each command it processes.
namespace ErrorUtils {
namespace Internal {
// Constant-initialized, so that it is valid before any static constructor runs; the text lives apart.
struct GlobalErrorState {
  ErrorCode code;
  bool textGiven = false;  // false while the text is a plain empty string
};
extern GlobalErrorState gState;
void SetCodeAndText(ErrorCode code, const PMString* errorString);
}  // namespace Internal

// Most calls give a code without a text, and no text was given before: then it is a store.
inline void PMSetGlobalErrorCode(ErrorCode code, const PMString* errorString = nullptr,
                                 const PMString* /*errorStringWithParameters*/ = nullptr,
                                 void* /*reserved*/ = nullptr) {
  if (errorString == nullptr && !Internal::gState.textGiven) {
    Internal::gState.code = code;
    return;
  }
  Internal::SetCodeAndText(code, errorString);
}
inline ErrorCode PMGetGlobalErrorCode() { return Internal::gState.code; }
// The text given with the code, empty when none was given.
const PMString& PMGetGlobalErrorString();
}  // namespace ErrorUtils
