#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/commands/Command.h"
#include "host/commands/ErrorUtils.h"
#include "host/db/DataBase.h"
#include "host/db/UIDList.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"

// A command whose Do and DoNotify are given by the test, on a boss of the tests' own.
class TestCmd : public Command {
 public:
  explicit TestCmd(IPMUnknown* boss) : Command(boss) {}
  std::function<void(TestCmd&)> body;
  std::function<void(TestCmd&)> notify;
  std::string name = "Test change";
  int nameCalls = 0;

 protected:
  void Do() override {
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    if (body) body(*this);
  }
  void DoNotify() override {
    if (notify) notify(*this);
  }
  PMString* CreateName() override {
    ++nameCalls;
    return new PMString(name);
  }
};

// An object that owns a list of others (deleting it deletes them).
class IOwnerList : public IPMUnknown {
 public:
  virtual UIDList& Get() = 0;
};

constexpr ClassID kTestCmdBoss(0x2F0);
constexpr ClassID kTestOwnerBoss(0x2F1);
constexpr PMIID IID_ITESTOWNERLIST(0x2F1);

// Installs the test bosses once per test program.
void DefineTestCommandBosses();

// A test command on the database, its item list naming the root (so the database is its target).
InterfacePtr<ICommand> MakeTestCmd(IDataBase* db, std::function<void(TestCmd&)> body);
TestCmd* AsTestCmd(ICommand* command);
ErrorCode RunTestCmd(IDataBase* db, std::function<void(TestCmd&)> body);

// A document with stored test objects.
struct TestDoc {
  TestDoc();
  UID MakeObject(int32 number);
  int32 Number(UID uid);
  void SetNumber(UID uid, int32 number);
  UID MakeOwner(const std::vector<UID>& owned);
  std::vector<uint8> Bytes() { return db->SaveToBytes(); }

  std::unique_ptr<DataBase> db;
};
