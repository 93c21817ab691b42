#pragma once

#include "host/object/IPMUnknown.h"

// The settings that govern an object: the interface of the workspace of the document the object is in,
// or of the application workspace for an object outside documents (also for nil). Counted; nil when
// that workspace lacks the interface or the host has not started.
IPMUnknown* QueryPreferences(const PMIID& interfaceID, const IPMUnknown* object);
