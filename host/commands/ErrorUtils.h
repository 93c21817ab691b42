#pragma once

#include "host/object/HostIDs.h"
#include "host/strings/PMString.h"

// The global error code: set by a command at the end of Do, read by the host and by the command's caller.
// The host clears it before each command it processes.
namespace ErrorUtils {
void PMSetGlobalErrorCode(ErrorCode code, const PMString* errorString = nullptr,
                          const PMString* errorStringWithParameters = nullptr, void* reserved = nullptr);
ErrorCode PMGetGlobalErrorCode();
// The text given with the code, empty when none was given.
const PMString& PMGetGlobalErrorString();
}  // namespace ErrorUtils
