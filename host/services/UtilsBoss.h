#pragma once

#include <string>

#include "host/object/IPMUnknown.h"

// The host's utilities object, to which plug-ins add their utility interfaces.
namespace UtilsBoss {
// A counted interface of the utilities boss, or nil.
IPMUnknown* QueryUtils(PMIID interfaceID);
}  // namespace UtilsBoss

// On the utilities boss: where diagnostic logs go.
class IDiagnosticLogUtils : public IPMUnknown {
 public:
  // The folder named by the environment variable ZELCOR_LOG_DIR; empty when none is named.
  virtual std::string GetLogFolder() const = 0;
};
