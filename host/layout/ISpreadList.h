#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"

// On the document root: the document's spreads in order. The document owns them.
class ISpreadList : public IPMUnknown {
 public:
  virtual int32 GetSpreadCount() const = 0;
  virtual UID GetNthSpreadUID(int32 index) const = 0;
  virtual int32 GetSpreadIndex(UID spread) const = 0;
  virtual void AddSpread(UID spread) = 0;
};
