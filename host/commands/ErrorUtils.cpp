#include "host/commands/ErrorUtils.h"

namespace {
struct GlobalError {
  ErrorCode code;
  PMString text;
};

GlobalError& Global() {
  static GlobalError error;
  return error;
}
}  // namespace

void ErrorUtils::PMSetGlobalErrorCode(ErrorCode code, const PMString* errorString, const PMString*, void*) {
  Global().code = code;
  Global().text = errorString != nullptr ? *errorString : PMString();
}

ErrorCode ErrorUtils::PMGetGlobalErrorCode() { return Global().code; }

const PMString& ErrorUtils::PMGetGlobalErrorString() { return Global().text; }
