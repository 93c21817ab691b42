#include "host/commands/ErrorUtils.h"

namespace {
struct GlobalError {
  ErrorCode code;
  PMString text;
  bool textGiven = false;  // false while text is a plain empty string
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
    global.textGiven = true;
  } else if (global.textGiven) {
    global.text = PMString();
    global.textGiven = false;
  }
}

ErrorCode ErrorUtils::PMGetGlobalErrorCode() { return Global().code; }

const PMString& ErrorUtils::PMGetGlobalErrorString() { return Global().text; }
