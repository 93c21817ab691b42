#pragma once

#include "host/object/PlugIn.h"

// The plug-in's entry point: the object through which the host installs the plug-in.
IPlugIn* GetPlugIn();

// Starts the host with this plug-in loaded (once per process); false with a message on failure.
bool ZelcorStartHost(std::string* error);
