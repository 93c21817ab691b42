#include "host/object/HostBoss.h"

#include "host/db/DataBase.h"
#include "host/db/IPMStream.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostClassIDs.h"
#include "host/object/ImplementationFactory.h"

HostBoss::HostBoss(ClassID classID, DataBase* db, UID uid) : mClass(classID), mDataBase(db), mUID(uid) {}

HostBoss::~HostBoss() {
  // Implementations may release interfaces of their own boss while they go; keep the count positive.
  mRefCount = 1 << 20;
  for (auto& entry : mImplementations) delete entry.second;
  mImplementations.clear();
}

IDataBase* HostBoss::GetDataBase() const { return mDataBase; }

void HostBoss::Release() const {
  if (--mRefCount == 0) delete this;
}

IPMUnknown* HostBoss::QueryInterface(PMIID interfaceID) const {
  if (interfaceID == IID_IPMPERSIST) {
    AddRef();
    return const_cast<HostBoss*>(this);
  }
  const ClassRegistry& registry = ClassRegistry::Instance();
  if (mFacesGeneration != registry.GetGeneration()) {
    mFaces.clear();
    mFacesGeneration = registry.GetGeneration();
  }
  for (const auto& face : mFaces) {
    if (face.first == interfaceID) {
      AddRef();
      return face.second;
    }
  }
  const ImplementationID id = registry.FindImplementation(mClass, interfaceID);
  if (id == kInvalidImpl) return nullptr;
  IPMUnknown* implementation = GetImplementation(id);
  if (implementation == nullptr) return nullptr;
  mFaces.emplace_back(interfaceID, implementation);
  AddRef();
  return implementation;
}

IPMUnknown* HostBoss::GetImplementation(ImplementationID id) const {
  auto found = mImplementations.find(id);
  if (found != mImplementations.end()) return found->second;
  const ImplementationFactory* factory = FactoryRegistry::Instance().Find(id);
  if (factory == nullptr) return nullptr;
  IPMUnknown* implementation = factory->create(const_cast<HostBoss*>(this));
  mImplementations[id] = implementation;
  auto stored = mStored.find(id);
  if (stored != mStored.end()) {
    if (factory->readWrite != nullptr) {
      MemoryStream stream(std::move(stored->second));
      factory->readWrite(implementation, &stream, id);
      if (stream.Failed() || !stream.AtEnd()) mLoadError = true;
    }
    mStored.erase(stored);
  }
  return implementation;
}

ImplementationID HostBoss::FindImplementationID(const IPMUnknown* implementation) const {
  for (const auto& entry : mImplementations) {
    if (entry.second == implementation) return entry.first;
  }
  return kInvalidImpl;
}

std::vector<ImplementationID> HostBoss::GetPersistentImplementations() const {
  std::vector<ImplementationID> result;
  for (ImplementationID id : ClassRegistry::Instance().GetImplementations(mClass)) {
    const ImplementationFactory* factory = FactoryRegistry::Instance().Find(id);
    if (factory != nullptr && factory->readWrite != nullptr) result.push_back(id);
  }
  return result;
}

bool HostBoss::ReadWriteImplementation(ImplementationID id, IPMStream* stream) const {
  const ImplementationFactory* factory = FactoryRegistry::Instance().Find(id);
  if (factory == nullptr || factory->readWrite == nullptr) return false;
  IPMUnknown* implementation = GetImplementation(id);
  if (implementation == nullptr) return false;
  factory->readWrite(implementation, stream, id);
  return !stream->Failed();
}

void HostPreDirty(IPMUnknown* boss, const IPMUnknown* implementation, bool16) {
  auto* hostBoss = static_cast<HostBoss*>(boss);
  DataBase* db = hostBoss->GetHostDataBase();
  if (db == nullptr) return;
  const ImplementationID id = hostBoss->FindImplementationID(implementation);
  if (id == kInvalidImpl) return;
  db->PreDirty(hostBoss, id);
}

bool HostIsRecordingUndo(const IPMUnknown* boss) {
  const DataBase* db = static_cast<const HostBoss*>(boss)->GetHostDataBase();
  return db != nullptr && db->IsRecordingUndo();
}

void HostRecordUndoDelta(IPMUnknown* boss, const IPMUnknown* implementation, std::unique_ptr<UndoDelta> delta) {
  auto* hostBoss = static_cast<HostBoss*>(boss);
  DataBase* db = hostBoss->GetHostDataBase();
  if (db == nullptr) return;
  const ImplementationID id = hostBoss->FindImplementationID(implementation);
  if (id == kInvalidImpl) return;
  db->RecordDelta(hostBoss, id, std::move(delta));
}

const UndoDelta* HostGetLastUndoDelta(const IPMUnknown* boss, const IPMUnknown* implementation) {
  auto* hostBoss = static_cast<const HostBoss*>(boss);
  const DataBase* db = hostBoss->GetHostDataBase();
  if (db == nullptr) return nullptr;
  const ImplementationID id = hostBoss->FindImplementationID(implementation);
  return id == kInvalidImpl ? nullptr : db->GetLastDelta(hostBoss, id);
}

IPMUnknown* CreateObject(ClassID classID, PMIID interfaceID) {
  if (!ClassRegistry::Instance().IsDefined(classID)) return nullptr;
  auto* boss = new HostBoss(classID, nullptr, kInvalidUID);
  boss->AddRef();
  IPMUnknown* face = boss->QueryInterface(interfaceID);
  boss->Release();
  return face;
}

UID GetUID(const IPMUnknown* object) {
  if (object == nullptr) return kInvalidUID;
  auto* persist = static_cast<IPMPersist*>(object->QueryInterface(IID_IPMPERSIST));
  if (persist == nullptr) return kInvalidUID;
  const UID uid = persist->GetUID();
  persist->Release();
  return uid;
}

IDataBase* GetDataBase(const IPMUnknown* object) {
  if (object == nullptr) return nullptr;
  auto* persist = static_cast<IPMPersist*>(object->QueryInterface(IID_IPMPERSIST));
  if (persist == nullptr) return nullptr;
  IDataBase* db = persist->GetDataBase();
  persist->Release();
  return db;
}

UIDRef GetUIDRef(const IPMUnknown* object) { return UIDRef(GetDataBase(object), GetUID(object)); }

ClassID GetClass(const IPMUnknown* object) {
  if (object == nullptr) return kInvalidClass;
  auto* persist = static_cast<IPMPersist*>(object->QueryInterface(IID_IPMPERSIST));
  if (persist == nullptr) return kInvalidClass;
  const ClassID classID = persist->GetClass();
  persist->Release();
  return classID;
}
