#pragma once

#include <string>

// The diagnostic log "morvanex.log": one line for every failed check, written into the folder the
// host's log utility names, and nowhere when it names none. Never shown to the user.
namespace ZelcorLog {
enum CheckKind { kNil, kFalse, kFailed, kNotSuccess };

// Appends "<%y.%m.%d %X>:<ms> <file base name>(<line>): <expression> <kind text>\r\n".
void LogFailedCheck(const char* file, int line, const char* expression, CheckKind kind);
// The line as it would be written, for the given time (seconds since the epoch) and milliseconds.
std::string FormatLine(long long seconds, long milliseconds, const char* file, int line, const char* expression,
                       CheckKind kind);
}  // namespace ZelcorLog

#define ZELCOR_LOG_NIL(expression) ZelcorLog::LogFailedCheck(__FILE__, __LINE__, expression, ZelcorLog::kNil)
#define ZELCOR_LOG_FALSE(expression) ZelcorLog::LogFailedCheck(__FILE__, __LINE__, expression, ZelcorLog::kFalse)
#define ZELCOR_LOG_FAILED(expression) ZelcorLog::LogFailedCheck(__FILE__, __LINE__, expression, ZelcorLog::kFailed)
#define ZELCOR_LOG_NOT_SUCCESS(expression) \
  ZelcorLog::LogFailedCheck(__FILE__, __LINE__, expression, ZelcorLog::kNotSuccess)

// Checks that log the tested expression and return the failure value.
#define ZELCOR_CHECK_NIL(pointer, failureValue) \
  do {                                          \
    if ((pointer) == nullptr) {                 \
      ZELCOR_LOG_NIL(#pointer);                 \
      return failureValue;                      \
    }                                           \
  } while (false)
#define ZELCOR_CHECK(condition, failureValue) \
  do {                                        \
    if (!(condition)) {                       \
      ZELCOR_LOG_FALSE(#condition);           \
      return failureValue;                    \
    }                                         \
  } while (false)
#define ZELCOR_CHECK_SUCCESS(errorCode, failureValue) \
  do {                                                \
    if ((errorCode) != kSuccess) {                    \
      ZELCOR_LOG_NOT_SUCCESS(#errorCode);             \
      return failureValue;                            \
    }                                                 \
  } while (false)
