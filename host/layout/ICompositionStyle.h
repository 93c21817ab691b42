#pragma once

#include "host/object/HostTypes.h"
#include "host/object/IPMUnknown.h"

// How composition sets the text of a run: the stand-in's type has one size.
class ICompositionStyle : public IPMUnknown {
 public:
  virtual PMReal GetPointSize() const = 0;
};
