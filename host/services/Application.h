#pragma once

#include <string>
#include <vector>

class IPlugIn;

// Starts the host once per process: host bosses, the plug-ins, the session and its service registry.
namespace Application {
bool Start(const std::vector<const IPlugIn*>& plugIns, std::string* error);
bool IsRunning();
}  // namespace Application
