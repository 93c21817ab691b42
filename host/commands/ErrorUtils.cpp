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
  GlobalError& global = Global();
  global.code = code;
  if (errorString != nullptr) {
    global.text = *errorString;
  } else if (!global.text.IsEmpty() || !global.text.IsTranslatable() || global.text.HasTranslated()) {
    global.text = PMString();
  }
}

ErrorCode ErrorUtils::PMGetGlobalErrorCode() { return Global().code; }

const PMString& ErrorUtils::PMGetGlobalErrorString() { return Global().text; }
