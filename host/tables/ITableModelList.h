#pragma once

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"

class ITableModel;

// On a story: the tables anchored in it, in text order.
class ITableModelList : public IPMUnknown {
 public:
  virtual int32 GetModelCount() const = 0;
  virtual UID GetNthModelUID(int32 n) const = 0;
  // Counted, or nil.
  virtual ITableModel* QueryNthModel(int32 n) const = 0;
};
