#pragma once

#include <map>
#include <vector>

#include "host/db/IPMPersist.h"

class DataBase;
class IPMStream;

// An instance of a boss class: its implementations, made when first asked for, and one reference count
// for them all. A stored boss belongs to its database, which holds one reference while the object
// exists.
class HostBoss final : public IPMPersist {
 public:
  HostBoss(ClassID classID, DataBase* db, UID uid);
  ~HostBoss() override;
  HostBoss(const HostBoss&) = delete;
  HostBoss& operator=(const HostBoss&) = delete;

  IPMUnknown* QueryInterface(PMIID interfaceID) const override;
  void AddRef() const override { ++mRefCount; }
  void Release() const override;
  void PreDirty(ImplementationID, bool16) override {}

  UID GetUID() const override { return mUID; }
  IDataBase* GetDataBase() const override;
  ClassID GetClass() const override { return mClass; }

  // The implementation object, made (and loaded from stored data, when there is some) on first use.
  IPMUnknown* GetImplementation(ImplementationID id) const;
  ImplementationID FindImplementationID(const IPMUnknown* implementation) const;
  // The persistent implementations of the class.
  std::vector<ImplementationID> GetPersistentImplementations() const;
  bool HasImplementation(ImplementationID id) const { return mImplementations.count(id) != 0; }
  // Writes or reads one implementation's data (making the implementation first).
  bool ReadWriteImplementation(ImplementationID id, IPMStream* stream) const;
  // Data to load into an implementation when it is first made.
  void SetStoredData(ImplementationID id, std::vector<uint8> bytes) { mStored[id] = std::move(bytes); }
  // Cuts the tie to the database (the object was deleted); the boss lives on while referenced.
  void Detach() { mDataBase = nullptr; }
  DataBase* GetHostDataBase() const { return mDataBase; }
  // The error of the last load of stored data (false when every load consumed its data exactly).
  bool HadLoadError() const { return mLoadError; }

 private:
  ClassID mClass;
  DataBase* mDataBase;
  UID mUID;
  mutable int32 mRefCount = 0;
  mutable std::map<ImplementationID, IPMUnknown*> mImplementations;
  mutable std::map<ImplementationID, std::vector<uint8>> mStored;
  mutable bool mLoadError = false;
  // The interfaces asked for so far, with the class definitions' generation they were found at: a boss
  // answers few interfaces, many times each.
  mutable std::vector<std::pair<PMIID, IPMUnknown*>> mFaces;
  mutable uint64 mFacesGeneration = 0;
};

// Makes a boss that is not stored, answering a counted interface (nil, and no boss, when it lacks it).
IPMUnknown* CreateObject(ClassID classID, PMIID interfaceID);
