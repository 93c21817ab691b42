#pragma once

#include <string>
#include <vector>

// The host's own diagnostics: messages about misbehaving work (a command queue that would not drain, a
// command nested too deeply), kept in memory for tests and never written to the console.
namespace HostDiagnostics {
void Log(const std::string& message);
const std::vector<std::string>& GetMessages();
void Clear();
}  // namespace HostDiagnostics
