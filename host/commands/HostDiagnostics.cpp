#include "host/commands/HostDiagnostics.h"

namespace {
// Old messages go first, so that a runaway loop cannot fill memory with them.
constexpr size_t kMaxMessages = 1000;

std::vector<std::string>& Messages() {
  static std::vector<std::string> messages;
  return messages;
}
}  // namespace

void HostDiagnostics::Log(const std::string& message) {
  std::vector<std::string>& messages = Messages();
  if (messages.size() >= kMaxMessages) messages.erase(messages.begin());
  messages.push_back(message);
}

const std::vector<std::string>& HostDiagnostics::GetMessages() { return Messages(); }

void HostDiagnostics::Clear() { Messages().clear(); }
