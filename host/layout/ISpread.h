#pragma once

#include "host/db/UIDList.h"
#include "host/object/IPMUnknown.h"

// A spread: pages side by side; its frames are the children of its hierarchy. It owns its pages.
class ISpread : public IPMUnknown {
 public:
  virtual int32 GetNumPages() const = 0;
  virtual UID GetNthPageUID(int32 index) const = 0;
  virtual int32 GetPageIndex(UID page) const = 0;
  virtual void AddPage(UID page) = 0;
};
