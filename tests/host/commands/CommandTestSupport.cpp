/*
 * Builds the boss classes, commands and stored objects that the command tests work with.
 * DefineTestCommandBosses has to run before one of its bosses is created; MakeTestCmd and the
 * TestDoc constructor call it themselves. RunTestCmd makes a command and processes it at once,
 * while TestDoc changes objects directly in its database, inside or outside a command.
 */
#include "CommandTestSupport.h"

#include "host/commands/CommandIDs.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/object/CPMUnknown.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostClassIDs.h"
#include "host/object/ImplementationFactory.h"

namespace {
constexpr ImplementationID kTestCmdImpl(0x2F0);
constexpr ImplementationID kTestOwnerListImpl(0x2F1);

class OwnerList : public CPMUnknown<IOwnerList> {
 public:
  // The leading :: selects the global function even where a base class has a member of that name.
  explicit OwnerList(IPMUnknown* boss) : CPMUnknown<IOwnerList>(boss), mList(::GetDataBase(boss)) {}
  UIDList& Get() override { return mList; }
  void ReadWrite(IPMStream* stream, ImplementationID) { mList.ReadWriteXferObject(stream); }

 private:
  UIDList mList;
};
}  // namespace

void DefineTestCommandBosses() {
  // The class is defined further down, so this makes later calls do nothing.
  if (ClassRegistry::Instance().IsDefined(kTestCmdBoss)) return;
  FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(TestCmd, kTestCmdImpl));
  FactoryRegistry::Instance().Register(CREATE_PERSIST_PMINTERFACE(OwnerList, kTestOwnerListImpl));
  ClassRegistry& classes = ClassRegistry::Instance();
  classes.DefineClass(kTestCmdBoss, "kTestCmdBoss");
  classes.AddInterface(kTestCmdBoss, IID_ICOMMAND, kTestCmdImpl);
  classes.AddInterface(kTestCmdBoss, IID_IINTDATA, kIntDataImpl);
  classes.AddInterface(kTestCmdBoss, IID_IBOOLDATA, kBoolDataImpl);
  classes.AddInterface(kTestCmdBoss, IID_ISTRINGDATA, kStringDataImpl);
  classes.AddInterface(kTestCmdBoss, IID_IWIDESTRINGDATA, kWideStringDataImpl);
  classes.AddInterface(kTestCmdBoss, IID_IUIDDATA, kUIDDataImpl);
  classes.AddInterface(kTestCmdBoss, IID_IUIDREFDATA, kUIDRefDataImpl);
  classes.AddInterface(kTestCmdBoss, IID_IRANGEDATA, kRangeDataImpl);
  classes.DefineClass(kTestOwnerBoss, "kTestOwnerBoss");
  classes.AddInterface(kTestOwnerBoss, IID_ITESTOWNERLIST, kTestOwnerListImpl);
  // Gives an owner a stored number as well, so Number and SetNumber work on it too.
  classes.AddInterface(kTestOwnerBoss, IID_IINTDATA, kPersistIntDataImpl);
}

// The command must be of kTestCmdBoss, since the cast is undefined for other commands.
TestCmd* AsTestCmd(ICommand* command) { return static_cast<TestCmd*>(command); }

InterfacePtr<ICommand> MakeTestCmd(IDataBase* db, std::function<void(TestCmd&)> body) {
  DefineTestCommandBosses();
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTestCmdBoss));
  // If no command could be created, the body is dropped and the caller gets the null pointer.
  if (command) {
    command->SetItemList(UIDList(UIDRef(db, kRootUID)));
    AsTestCmd(command)->body = std::move(body);
  }
  return command;
}

ErrorCode RunTestCmd(IDataBase* db, std::function<void(TestCmd&)> body) {
  InterfacePtr<ICommand> command = MakeTestCmd(db, std::move(body));
  // A null command is passed on as it is; ProcessCommand answers it with kFailure.
  return CmdUtils::ProcessCommand(command);
}

TestDoc::TestDoc() : db(DataBase::New(kDocBoss)) { DefineTestCommandBosses(); }

UID TestDoc::MakeObject(int32 number) {
  const UID uid = db->NewUID(kTestPersistBoss);
  SetNumber(uid, number);
  return uid;
}

int32 TestDoc::Number(UID uid) {
  InterfacePtr<IIntData> value(db.get(), uid, IID_IINTDATA);
  // Gives -1 when the object or its number is missing, which cannot be told from a stored -1.
  return value ? value->Get() : -1;
}

void TestDoc::SetNumber(UID uid, int32 number) {
  InterfacePtr<IIntData> value(db.get(), uid, IID_IINTDATA);
  if (value) value->Set(number);
}

UID TestDoc::MakeOwner(const std::vector<UID>& owned) {
  const UID owner = db->NewUID(kTestOwnerBoss);
  InterfacePtr<IOwnerList> list(db.get(), owner, IID_ITESTOWNERLIST);
  // Must come before the first Append: Get hands out a plain reference, so changes made through it
  // announce nothing themselves.
  list->PreDirty();
  for (UID uid : owned) list->Get().Append(uid);
  return owner;
}
