#pragma once

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"

// On a document: its stories, in the order they were made. The document owns them.
class IStoryList : public IPMUnknown {
 public:
  virtual int32 GetAllTextModelCount() const = 0;
  // kInvalidUID outside the list.
  virtual UID GetNthTextModelUID(int32 n) const = 0;
};
