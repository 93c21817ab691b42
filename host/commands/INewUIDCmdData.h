#pragma once

#include "host/object/IPMUnknown.h"

class IDataBase;

// The data of the new-UID command: the database to create in, the class and how many objects.
class INewUIDCmdData : public IPMUnknown {
 public:
  virtual void Set(IDataBase* db, const ClassID& classID, int32 count = 1) = 0;
  virtual IDataBase* GetDataBase() const = 0;
  virtual ClassID GetNewClass() const = 0;
  virtual int32 GetCount() const = 0;
};
