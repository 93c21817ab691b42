/*
 * Brings the host up and keeps its open documents. Application::Start registers factories and
 * classes, loads the plug-ins and then makes the utilities and session bosses; the document
 * functions give up while gSession is null. A new or opened database passes through Adopt, which
 * hands it to the list in State() and makes its document the active one, and CloseDocument undoes
 * both steps. The document pointers handed out are uncounted and last as long as their database
 * stays in that list.
 */
#include "host/services/Application.h"

#include <cstdlib>
#include <memory>

#include "host/commands/CommandBosses.h"
#include "host/db/DataBase.h"
#include "host/layout/LayoutRegistration.h"
#include "host/notify/NotifyBosses.h"
#include "host/object/ClassRegistry.h"
#include "host/object/DataInterfaceImpls.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/PlugIn.h"
#include "host/services/IDocument.h"
#include "host/services/IK2ServiceRegistry.h"
#include "host/services/ISession.h"
#include "host/services/UtilsBoss.h"
#include "host/tables/TableHost.h"
#include "host/text/TextHost.h"

// Transfers the bare UID. On reading, the database half of the reference is the database this
// object itself is in, so a reference read back points into the object's own database. A failed
// read leaves mRef as it was.
template <bool Persistent>
void UIDDataImpl<Persistent>::ReadWrite(IPMStream* stream, ImplementationID) {
  UID uid = mRef.GetUID();
  stream->XferReference(uid);
  if (stream->IsReading() && !stream->Failed()) mRef = UIDRef(::GetDataBase(this), uid);
}

namespace {

class ActiveContext : public IActiveContext {
 public:
  IDocument* GetContextDocument() const override { return mDocument; }
  void SetContextDocument(IDocument* document) override { mDocument = document; }

 private:
  // Not owned: CloseDocument resets it before the database that holds the document is destroyed.
  IDocument* mDocument = nullptr;
};

class Session : public CPMUnknown<ISession> {
 public:
  explicit Session(IPMUnknown* boss)
      : CPMUnknown<ISession>(boss), mAppDB(DataBase::New(kWorkspaceBoss, "Application")) {}
  IActiveContext* GetActiveContext() override { return &mContext; }
  IDataBase* GetApplicationDataBase() override { return mAppDB.get(); }
  UIDRef GetWorkspaceRef() override { return UIDRef(mAppDB.get(), kRootUID); }

 private:
  ActiveContext mContext;
  std::unique_ptr<DataBase> mAppDB;
};

// Maps each service to its providers in the order in which ClassRegistry lists their classes. The
// map is filled in the constructor and not changed afterwards, so classes defined later do not
// appear, and the Entry pointers that Find returns stay valid for the registry's life.
class ServiceRegistry : public CPMUnknown<IK2ServiceRegistry> {
 public:
  explicit ServiceRegistry(IPMUnknown* boss) : CPMUnknown<IK2ServiceRegistry>(boss) {
    // Every provider boss is asked once for its services; providers live as long as the registry.
    for (ClassID provider : ClassRegistry::Instance().GetClassesWith(IID_IK2SERVICEPROVIDER)) {
      auto* face = static_cast<IK2ServiceProvider*>(CreateObject(provider, IID_IK2SERVICEPROVIDER));
      if (face == nullptr) continue;
      K2Vector<ServiceID> services;
      if (face->HasMultipleIDs()) {
        face->GetServiceIDs(services);
      } else {
        services.push_back(face->GetServiceID());
      }
      // Each list entry holds a reference of its own, and the one from CreateObject is given back
      // after the loop. A provider with three services is given three references here, and the
      // destructor releases three.
      for (ServiceID service : services) {
        face->AddRef();
        mProviders[service].push_back({provider, face});
      }
      face->Release();
    }
  }
  ~ServiceRegistry() override {
    for (auto& entry : mProviders) {
      for (auto& provider : entry.second) provider.second->Release();
    }
  }
  int32 GetServiceProviderCount(ServiceID service) override {
    auto found = mProviders.find(service);
    return found == mProviders.end() ? 0 : static_cast<int32>(found->second.size());
  }
  // The caller gets a reference of its own and must release it; nil for an unknown service or an
  // index out of range.
  IK2ServiceProvider* QueryNthServiceProvider(ServiceID service, int32 index) override {
    const Entry* entry = Find(service, index);
    if (entry == nullptr) return nullptr;
    entry->second->AddRef();
    return entry->second;
  }
  ClassID GetNthServiceProviderID(ServiceID service, int32 index) override {
    const Entry* entry = Find(service, index);
    return entry == nullptr ? kInvalidClass : entry->first;
  }
  IK2ServiceProvider* QueryServiceProviderByClassID(ServiceID service, ClassID provider) override {
    auto found = mProviders.find(service);
    if (found == mProviders.end()) return nullptr;
    for (const Entry& entry : found->second) {
      if (entry.first == provider) {
        entry.second->AddRef();
        return entry.second;
      }
    }
    return nullptr;
  }

 private:
  using Entry = std::pair<ClassID, IK2ServiceProvider*>;
  // The sign of the index is tested before the cast to size_t below, which would turn -1 into a
  // huge index. With two providers, 0 and 1 are valid and 2 gives nil.
  const Entry* Find(ServiceID service, int32 index) const {
    auto found = mProviders.find(service);
    if (found == mProviders.end() || index < 0 || index >= static_cast<int32>(found->second.size())) return nullptr;
    return &found->second[static_cast<size_t>(index)];
  }
  std::map<ServiceID, std::vector<Entry>> mProviders;
};

class DiagnosticLogUtils : public CPMUnknown<IDiagnosticLogUtils> {
 public:
  explicit DiagnosticLogUtils(IPMUnknown* boss) : CPMUnknown<IDiagnosticLogUtils>(boss) {}
  std::string GetLogFolder() const override {
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    const char* folder = std::getenv("ZELCOR_LOG_DIR");
    return folder != nullptr ? std::string(folder) : std::string();
  }
};

class Document : public CPMUnknown<IDocument> {
 public:
  explicit Document(IPMUnknown* boss) : CPMUnknown<IDocument>(boss) {}
  std::string GetName() const override { return mName; }
  void SetName(const std::string& name) override {
    // An unchanged name returns before PreDirty, so setting the same name again does not touch the
    // document's state.
    if (name == mName) return;
    PreDirty();
    mName = name;
  }
  UIDRef GetDocWorkSpace() const override { return UIDRef(::GetDataBase(this), mWorkspace); }
  void SetWorkspace(UID workspace) {
    PreDirty();
    mWorkspace = workspace;
  }
  // Both directions use the same calls in the same order, name first and workspace UID second, and
  // this order is the stored format. The values pass through locals, so a stream that fails midway
  // leaves both fields unchanged.
  void ReadWrite(IPMStream* stream, ImplementationID) {
    WideString name(mName);
    name.ReadWrite(stream);
    UID workspace = mWorkspace;
    stream->XferObject(workspace);
    if (stream->IsReading() && !stream->Failed()) {
      mName = name.GetUTF8String();
      mWorkspace = workspace;
    }
  }

 private:
  std::string mName;
  UID mWorkspace;
};

// The session and utilities bosses live as long as the process; constant-initialized, so that asking for
// them checks nothing but themselves.
HostBoss* gSession = nullptr;
HostBoss* gUtils = nullptr;

struct HostState {
  // Owns the databases of the open documents. Growing the vector moves the unique_ptrs and not the
  // databases, so pointers to them stay valid.
  std::vector<std::unique_ptr<DataBase>> documents;
};

HostState& State() {
  static HostState state;
  return state;
}

void DefineHostBosses() {
  FactoryRegistry& factories = FactoryRegistry::Instance();
  factories.Register(CREATE_PMINTERFACE(Session, kSessionImpl));
  factories.Register(CREATE_PMINTERFACE(ServiceRegistry, kServiceRegistryImpl));
  factories.Register(CREATE_PMINTERFACE(DiagnosticLogUtils, kDiagnosticLogUtilsImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(Document, kDocumentImpl));
  using PersistInt = ValueDataImpl<int32, true>;
  using PersistInt16 = ValueDataImpl<int16, true>;
  using PersistReal = ValueDataImpl<PMReal, true>;
  using PersistString = ValueDataImpl<PMString, true>;
  using PersistWide = ValueDataImpl<WideString, true>;
  using PersistChar = ValueDataImpl<UTF32TextChar, true>;
  using Int = ValueDataImpl<int32, false>;
  using Int16 = ValueDataImpl<int16, false>;
  using Real = ValueDataImpl<PMReal, false>;
  using String = ValueDataImpl<PMString, false>;
  using Wide = ValueDataImpl<WideString, false>;
  using Char = ValueDataImpl<UTF32TextChar, false>;
  // The aliases above are needed because the preprocessor would split ValueDataImpl<int32, true>
  // at its comma into two macro arguments. BoolDataImpl<true> and UIDDataImpl<true> have no comma
  // and are passed directly.
  factories.Register(CREATE_PERSIST_PMINTERFACE(PersistInt, kPersistIntDataImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(PersistInt16, kPersistInt16DataImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(PersistReal, kPersistRealNumberDataImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(PersistString, kPersistStringDataImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(PersistWide, kPersistWideStringDataImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(PersistChar, kPersistUTF32TextCharDataImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(BoolDataImpl<true>, kPersistBoolDataImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(UIDDataImpl<true>, kPersistUIDDataImpl));
  factories.Register(CREATE_PMINTERFACE(Int, kIntDataImpl));
  factories.Register(CREATE_PMINTERFACE(Int16, kInt16DataImpl));
  factories.Register(CREATE_PMINTERFACE(Real, kRealNumberDataImpl));
  factories.Register(CREATE_PMINTERFACE(String, kStringDataImpl));
  factories.Register(CREATE_PMINTERFACE(Wide, kWideStringDataImpl));
  factories.Register(CREATE_PMINTERFACE(Char, kUTF32TextCharDataImpl));
  factories.Register(CREATE_PMINTERFACE(BoolDataImpl<false>, kBoolDataImpl));
  factories.Register(CREATE_PMINTERFACE(UIDDataImpl<false>, kUIDDataImpl));

  ClassRegistry& classes = ClassRegistry::Instance();
  classes.DefineClass(kSessionBoss, "kSessionBoss");
  classes.AddInterface(kSessionBoss, IID_ISESSION, kSessionImpl);
  classes.AddInterface(kSessionBoss, IID_IK2SERVICEREGISTRY, kServiceRegistryImpl);
  classes.DefineClass(kUtilsBoss, "kUtilsBoss");
  classes.AddInterface(kUtilsBoss, IID_IDIAGNOSTICLOGUTILS, kDiagnosticLogUtilsImpl);
  classes.DefineClass(kDocBoss, "kDocBoss");
  classes.AddInterface(kDocBoss, IID_IDOCUMENT, kDocumentImpl);
  classes.DefineClass(kWorkspaceBoss, "kWorkspaceBoss");
  classes.DefineClass(kDocWorkspaceBoss, "kDocWorkspaceBoss", kWorkspaceBoss);
  classes.DefineClass(kTestPersistBoss, "kTestPersistBoss");
  classes.AddInterface(kTestPersistBoss, IID_IINTDATA, kPersistIntDataImpl);
  classes.AddInterface(kTestPersistBoss, IID_ISTRINGDATA, kPersistStringDataImpl);
  classes.AddInterface(kTestPersistBoss, IID_IUIDDATA, kPersistUIDDataImpl);
}

DataBase* FindDataBase(IDocument* document) {
  for (auto& db : State().documents) {
    if (db.get() == ::GetDataBase(document)) return db.get();
  }
  return nullptr;
}

// If the root has no IDocument, the database is destroyed on return, since db still owns it.
// Moving the unique_ptr into the list leaves the DataBase object where it is, so the document
// pointer taken before stays good.
IDocument* Adopt(std::unique_ptr<DataBase> db) {
  IDocument* document = static_cast<IDocument*>(db->Instantiate(kRootUID, IID_IDOCUMENT));
  if (document == nullptr) return nullptr;
  document->Release();  // the database keeps the root alive
  State().documents.push_back(std::move(db));
  ISession* session = GetExecutionContextSession();
  if (session != nullptr) session->GetActiveContext()->SetContextDocument(document);
  return document;
}

}  // namespace

ISession* GetExecutionContextSession() {
  if (gSession == nullptr) return nullptr;
  auto* face = static_cast<ISession*>(gSession->QueryInterface(IID_ISESSION));
  if (face != nullptr) face->Release();  // the session is not counted for its callers
  return face;
}

IPMUnknown* UtilsBoss::QueryUtils(PMIID interfaceID) {
  return gUtils == nullptr ? nullptr : gUtils->QueryInterface(interfaceID);
}

bool Application::IsRunning() { return gSession != nullptr; }

// A second call succeeds without looking at its plug-ins. The ServiceRegistry constructor sees the
// provider classes defined up to that point, so the plug-ins are loaded before the session is
// created. gSession is set after that, so a failed load leaves IsRunning false.
bool Application::Start(const std::vector<const IPlugIn*>& plugIns, std::string* error) {
  if (IsRunning()) return true;
  DefineHostBosses();
  DefineCommandBosses();
  DefineNotifyBosses();
  TextHost::RegisterTextBosses();
  TableHost::RegisterTableBosses();
  // The layout adds interfaces to other areas' bosses (a story's frame list), so it comes after them.
  DefineLayoutBosses();
  for (const IPlugIn* plugIn : plugIns) {
    if (!PlugInRegistry::Instance().Load(*plugIn, error)) return false;
  }
  // Every boss answers IID_IPMPERSIST with the host boss itself.
  gUtils = static_cast<HostBoss*>(static_cast<IPMPersist*>(CreateObject(kUtilsBoss, IID_IPMPERSIST)));
  gSession = static_cast<HostBoss*>(static_cast<IPMPersist*>(CreateObject(kSessionBoss, IID_IPMPERSIST)));
  // Providers register before any implementation of the session's plug-ins is built.
  IPMUnknown* registry = gSession->QueryInterface(IID_IK2SERVICEREGISTRY);
  // The query is made for its effect, building the registry; the reference is not needed, because
  // gSession keeps the boss.
  if (registry != nullptr) registry->Release();
  {
    IDataBase* appDB = GetExecutionContextSession()->GetApplicationDataBase();
    TextHost::SetUpWorkspace(appDB, kRootUID);
    appDB->ClearUndo();
    appDB->SetModified(kFalse);
  }
  return true;
}

IDocument* DocumentUtils::NewDocument(const std::string& name) {
  if (!Application::IsRunning()) return nullptr;
  std::unique_ptr<DataBase> db = DataBase::New(kDocBoss, name);
  const UID workspace = db->NewUID(kDocWorkspaceBoss);
  {
    IPMUnknown* root = db->Instantiate(kRootUID, IID_IDOCUMENT);
    // SetWorkspace is on Document and not on IDocument. The cast holds because DefineHostBosses
    // gives kDocBoss the implementation kDocumentImpl for IID_IDOCUMENT, which is this class.
    auto* document = static_cast<Document*>(static_cast<IDocument*>(root));
    document->SetName(name);
    document->SetWorkspace(workspace);
    root->Release();
  }
  TextHost::SetUpWorkspace(db.get(), workspace);
  // Naming, linking and set-up have all altered the database by now, so clearing earlier would
  // leave some of them undoable or the new document marked as modified.
  db->ClearUndo();
  db->SetModified(kFalse);
  return Adopt(std::move(db));
}

IDocument* DocumentUtils::OpenDocument(const std::string& path, std::string* error) {
  if (!Application::IsRunning()) return nullptr;
  std::unique_ptr<DataBase> db = DataBase::Open(path, error);
  if (!db) return nullptr;
  // No workspace is made here: its UID comes back from the file through Document::ReadWrite.
  return Adopt(std::move(db));
}

void DocumentUtils::CloseDocument(IDocument* document) {
  DataBase* db = FindDataBase(document);
  if (db == nullptr) return;
  ISession* session = GetExecutionContextSession();
  // The active context holds a bare pointer, so it is cleared while the document still exists; no
  // other open document takes its place.
  if (session != nullptr && session->GetActiveContext()->GetContextDocument() == document) {
    session->GetActiveContext()->SetContextDocument(nullptr);
  }
  auto& documents = State().documents;
  for (auto it = documents.begin(); it != documents.end(); ++it) {
    if (it->get() == db) {
      // Destroys the database and the document with it, so the caller's pointer is dead from here.
      // The iterator is invalid after erase, hence the break.
      documents.erase(it);
      break;
    }
  }
}
