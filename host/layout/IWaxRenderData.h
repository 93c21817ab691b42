#pragma once

#include "host/object/HostTypes.h"
#include "host/object/IPMUnknown.h"

// How a composed run's glyphs are rendered.
class IWaxRenderData : public IPMUnknown {
 public:
  virtual PMReal GetPointSize() const = 0;
};
