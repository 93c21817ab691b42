#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"

// Every boss answers this interface; for an object outside any database the UID is kInvalidUID.
class IPMPersist : public IPMUnknown {
 public:
  virtual UID GetUID() const = 0;
  virtual IDataBase* GetDataBase() const = 0;
  virtual ClassID GetClass() const = 0;
};

UID GetUID(const IPMUnknown* object);
IDataBase* GetDataBase(const IPMUnknown* object);
UIDRef GetUIDRef(const IPMUnknown* object);
ClassID GetClass(const IPMUnknown* object);
