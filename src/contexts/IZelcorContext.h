#pragma once

#include "host/object/IPMUnknown.h"
#include "host/strings/PMString.h"
#include "src/common/ZelcorID.h"

// A named scope that formulas cite: the document's global context on the document root, or the context
// of one table on its table model. The context's UID is the UID of the object that carries it.
class IZelcorContext : public IPMUnknown {
 public:
  virtual void SetName(PMString name) = 0;
  virtual PMString GetName() = 0;
};
