/*
 * Turns a failed check into one line of text and appends it to the log file. LogFailedCheck finds
 * the folder and the current time, and FormatLine builds the line from its arguments without
 * reading the clock or the disk, so a fixed time can be passed in. The stamp is in local time.
 */
#include "src/common/ZelcorLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "host/object/HostClassIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"

namespace {
const char* BaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    // Both separators count, so "a/b\c.cpp" gives "c.cpp"; a path without either is returned
    // whole.
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

const char* KindText(ZelcorLog::CheckKind kind) {
  switch (kind) {
    case ZelcorLog::kNil:
      return "== nil";
    case ZelcorLog::kFalse:
      return "== false";
    case ZelcorLog::kFailed:
      return "failed";
    case ZelcorLog::kNotSuccess:
      return "!= kSuccess";
  }
  return "failed";
}
}  // namespace

std::string ZelcorLog::FormatLine(long long seconds, long milliseconds, const char* file, int line,
                                  const char* expression, CheckKind kind) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%y.%m.%d %X", &local);
  char head[96];
  // The milliseconds are padded to three digits: 7 is written as 007.
  std::snprintf(head, sizeof head, "%s:%.3ld ", stamp, milliseconds);
  std::string text(head);
  text += BaseName(file);
  text += "(" + std::to_string(line) + "): ";
  text += expression;
  text += " ";
  text += KindText(kind);
  text += "\r\n";
  return text;
}

void ZelcorLog::LogFailedCheck(const char* file, int line, const char* expression, CheckKind kind) {
  InterfacePtr<IDiagnosticLogUtils> utils(
      static_cast<IDiagnosticLogUtils*>(UtilsBoss::QueryUtils(IID_IDIAGNOSTICLOGUTILS)));
  if (!utils) return;
  const std::string folder = utils->GetLogFolder();
  if (folder.empty()) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  // A count of 1500 milliseconds is passed as second 1 and 500 milliseconds.
  const std::string text =
      FormatLine(milliseconds / 1000, static_cast<long>(milliseconds % 1000), file, line, expression, kind);
  // Binary mode keeps the line's own "\r\n" from being translated, and append mode keeps the
  // earlier lines.
  std::ofstream log(folder + "/morvanex.log", std::ios::binary | std::ios::app);
  log << text;
}
