#pragma once

#include <string>
#include <vector>

#include "host/object/IPMUnknown.h"

// On the host's recording graphics port (kRecordingGraphicsPortBoss): what was drawn, one line per port
// call, as the call's name and its arguments ("moveto 10 20", "setrgbcolor 0 0 0.8", "show 0 12 abc").
class IGraphicsPortRecord : public IPMUnknown {
 public:
  virtual const std::vector<std::string>& GetRecord() const = 0;
  virtual void ClearRecord() = 0;
};
