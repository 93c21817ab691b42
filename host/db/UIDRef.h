#pragma once

#include "host/db/UID.h"

class IDataBase;

// An object in a particular database.
class UIDRef {
 public:
  UIDRef() : mDataBase(nullptr), mUID(kInvalidUID) {}
  UIDRef(IDataBase* db, UID uid) : mDataBase(db), mUID(uid) {}

  IDataBase* GetDataBase() const { return mDataBase; }
  UID GetUID() const { return mUID; }
  // True when the database is set and has an object with this UID.
  bool16 ExistsInDB() const;

  bool operator==(const UIDRef& other) const { return mDataBase == other.mDataBase && mUID == other.mUID; }
  bool operator!=(const UIDRef& other) const { return !(*this == other); }
  bool operator<(const UIDRef& other) const {
    return mDataBase != other.mDataBase ? mDataBase < other.mDataBase : mUID < other.mUID;
  }

  static const UIDRef gNull;

 private:
  IDataBase* mDataBase;
  UID mUID;
};
