// What a command costs the host by itself: made, processed in a transaction of its own or nested in a
// sequence, announced to a document that nobody or someone observes, and let go.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/db/DataBase.h"
#include "host/db/IPMPersist.h"
#include "host/notify/CObserver.h"
#include "host/notify/ISubject.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/InterfacePtr.h"

namespace {

constexpr ClassID kListenerBoss(0x2F00);
constexpr ImplementationID kListenerImpl(0x2F00);

class Listener : public CObserver {
 public:
  explicit Listener(IPMUnknown* boss) : CObserver(boss) {}
  void Update(const ClassID&, ISubject*, const PMIID&, void*) override { ++heard; }
  int64 heard = 0;
};

void DefineListener() {
  static bool defined = false;
  if (defined) return;
  defined = true;
  FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(Listener, kListenerImpl));
  ClassRegistry::Instance().DefineClass(kListenerBoss, "kListenerBoss");
  ClassRegistry::Instance().AddInterface(kListenerBoss, IID_IOBSERVER, kListenerImpl);
}

UID NewObject(IDataBase* db) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewUIDCmdBoss));
  InterfacePtr<INewUIDCmdData> data(command, IID_INEWUIDCMDDATA);
  data->Set(db, kTestPersistBoss);
  if (CmdUtils::ProcessCommand(command) != kSuccess) return kInvalidUID;
  return command->GetItemList()->At(0);
}

// range(0): 0 each command its own undo step, else that many commands in one sequence;
// range(1): 1 when the document has an observer of the change.
void BM_NewObjectCommand(benchmark::State& state) {
  DefineListener();
  std::unique_ptr<DataBase> db = DataBase::New(kDocBoss);
  InterfacePtr<IObserver> listener(static_cast<IObserver*>(CreateObject(kListenerBoss, IID_IOBSERVER)));
  InterfacePtr<ISubject> subject(static_cast<ISubject*>(db->Instantiate(kRootUID, IID_ISUBJECT)));
  if (state.range(1) != 0) subject->AttachObserver(listener, IID_IPMPERSIST);
  const int64 inSequence = state.range(0);
  for (auto _ : state) {
    if (inSequence == 0) {
      if (NewObject(db.get()) == kInvalidUID) state.SkipWithError("the command failed");
    } else {
      CmdUtils::SequenceContext sequence;
      for (int64 i = 0; i < inSequence; ++i) {
        if (NewObject(db.get()) == kInvalidUID) state.SkipWithError("the command failed");
      }
    }
  }
  if (state.range(1) != 0) subject->DetachObserver(listener, IID_IPMPERSIST);
  state.SetItemsProcessed(state.iterations() * (inSequence == 0 ? 1 : inSequence));
}
BENCHMARK(BM_NewObjectCommand)->Args({0, 0})->Args({0, 1})->Args({10, 0})->Args({10, 1});

// A command made and let go unprocessed.
void BM_CreateCommand(benchmark::State& state) {
  for (auto _ : state) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewUIDCmdBoss));
    benchmark::DoNotOptimize(command.get());
  }
}
BENCHMARK(BM_CreateCommand);

}  // namespace
