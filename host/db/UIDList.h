#pragma once

#include <vector>

#include "host/db/UIDRef.h"

class IPMStream;

// An ordered list of UIDs, bound to one database or to none.
class UIDList {
 public:
  UIDList() : mDataBase(nullptr) {}
  explicit UIDList(IDataBase* db) : mDataBase(db) {}
  explicit UIDList(const UIDRef& ref) : mDataBase(ref.GetDataBase()) { mUIDs.push_back(ref.GetUID()); }

  IDataBase* GetDataBase() const { return mDataBase; }
  int32 Length() const { return static_cast<int32>(mUIDs.size()); }
  bool16 IsEmpty() const { return mUIDs.empty(); }
  UID At(int32 index) const;
  UID operator[](int32 index) const { return At(index); }
  UIDRef GetRef(int32 index) const { return UIDRef(mDataBase, At(index)); }
  void Append(UID uid) { mUIDs.push_back(uid); }
  void Append(const UIDRef& ref);
  void Insert(UID uid, int32 index = 0);
  void Remove(int32 index);
  void Clear() { mUIDs.clear(); }
  // The index of the first entry equal to uid, or -1.
  int32 Location(UID uid) const;
  bool16 Contains(UID uid) const { return Location(uid) >= 0; }
  const std::vector<UID>& GetUIDs() const { return mUIDs; }

  // Stream form: an int32 count, then the UIDs. Reading replaces the list and stops at a failed read.
  void ReadWriteXferReference(IPMStream* stream);
  // The same form, the UIDs transferred as objects this list's owner owns.
  void ReadWriteXferObject(IPMStream* stream);

  bool operator==(const UIDList& other) const { return mDataBase == other.mDataBase && mUIDs == other.mUIDs; }

 private:
  void ReadWriteList(IPMStream* stream, bool16 owned);

  IDataBase* mDataBase;
  std::vector<UID> mUIDs;
};
