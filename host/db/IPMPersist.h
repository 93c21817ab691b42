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

// The boss of an object, not counted; nil for none. Implementations tell their boss inline; the rest are
// asked for IID_IPMPERSIST.
const IPMPersist* AskPersistOf(const IPMUnknown* object);
inline const IPMPersist* PersistOf(const IPMUnknown* object) {
  if (object == nullptr) return nullptr;
  if (const IPMUnknown* boss = object->PeekBoss()) return static_cast<const IPMPersist*>(boss);
  return AskPersistOf(object);
}

inline UID GetUID(const IPMUnknown* object) {
  const IPMPersist* boss = PersistOf(object);
  return boss != nullptr ? boss->GetUID() : kInvalidUID;
}
inline IDataBase* GetDataBase(const IPMUnknown* object) {
  const IPMPersist* boss = PersistOf(object);
  return boss != nullptr ? boss->GetDataBase() : nullptr;
}
inline UIDRef GetUIDRef(const IPMUnknown* object) {
  const IPMPersist* boss = PersistOf(object);
  return boss != nullptr ? UIDRef(boss->GetDataBase(), boss->GetUID()) : UIDRef(nullptr, kInvalidUID);
}
inline ClassID GetClass(const IPMUnknown* object) {
  const IPMPersist* boss = PersistOf(object);
  return boss != nullptr ? boss->GetClass() : kInvalidClass;
}
