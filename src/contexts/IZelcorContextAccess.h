#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

class IDataBase;
class IZelcorContext;

// The context of an object that holds a formula (a cell, a start marker, the validator, a named formula).
class IZelcorContextAccess : public IPMUnknown {
 public:
  // Counted, or nil.
  virtual IZelcorContext* QueryContext() = 0;
  virtual IDataBase* GetContextDataBase() = 0;
  virtual UID GetContextUID() = 0;
  virtual UIDRef GetContextRef() = 0;
};
