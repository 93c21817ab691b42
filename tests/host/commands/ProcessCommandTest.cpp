/*
 * Checks what CmdUtils::ProcessCommand does around a command's Do. A success becomes a named undo
 * step and is announced through DoNotify, while a failure is rolled back and keeps its error code.
 * The tests run lambdas as commands, often on a TestDoc, and compare numbers, undo state or the
 * saved bytes of the whole document. A body reports failure through the global error code, which
 * TestCmd sets to kSuccess before the body runs. Nested commands share the outermost command's
 * undo step, yet can fail on their own.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "CommandTestSupport.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/HostDiagnostics.h"
#include "host/commands/IRangeData.h"
#include "host/object/HostClassIDs.h"

namespace {

TEST(ProcessCommandTest, RunsDoThenDoNotifyAndReportsSuccess) {
  TestDoc doc;
  const UID item = doc.MakeObject(1);
  std::vector<std::string> events;
  InterfacePtr<ICommand> command = MakeTestCmd(doc.db.get(), [&](TestCmd&) {
    events.push_back("do");
    doc.SetNumber(item, 2);
  });
  // Reads the number during the notification, so "notify 2" shows that the change made by Do is
  // already in place.
  AsTestCmd(command)->notify = [&](TestCmd&) { events.push_back("notify " + std::to_string(doc.Number(item))); };
  ErrorUtils::PMSetGlobalErrorCode(ErrorCode(7));  // left over from an earlier failure
  EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(events, (std::vector<std::string>{"do", "notify 2"}));
  EXPECT_EQ(doc.db->GetUndoName(), "Test change");
  // One processed command has to ask for its name exactly once.
  EXPECT_EQ(AsTestCmd(command)->nameCalls, 1);
}

TEST(ProcessCommandTest, StepsKeepTheirOwnNamesWhenNamesRepeatOrAlternate) {
  TestDoc doc;
  const UID item = doc.MakeObject(0);
  // Names alike, different, longer than a short string and empty; each step keeps its own.
  const std::vector<std::string> names = {"Alpha", "Alpha", "Beta", "A name much longer than any short string keeps",
                                          "Alpha", "",      "Beta"};
  // Pass i stores i + 1, so each command makes a real change; one that changed nothing would leave
  // no step to name.
  for (size_t i = 0; i < names.size(); ++i) {
    InterfacePtr<ICommand> command =
        MakeTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(item, static_cast<int32>(i + 1)); });
    AsTestCmd(command)->name = names[i];
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess) << i;
    EXPECT_EQ(doc.db->GetUndoName(), names[i]) << i;
  }
  // Counts down from size() and uses i - 1, because an unsigned index cannot drop below 0 to end
  // the loop.
  for (size_t i = names.size(); i > 0; --i) {
    EXPECT_EQ(doc.db->GetUndoName(), names[i - 1]) << i;
    ASSERT_EQ(CmdUtils::UndoCommand(doc.db.get()), kSuccess) << i;
  }
  // Undoing the first of these steps gives back the 0 that MakeObject stored.
  EXPECT_EQ(doc.Number(item), 0);
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(CmdUtils::RedoCommand(doc.db.get()), kSuccess) << i;
    EXPECT_EQ(doc.db->GetUndoName(), names[i]) << i;
  }
}

TEST(ProcessCommandTest, AFailedCommandIsRolledBackKeepsItsCodeAndIsNotAnnounced) {
  TestDoc doc;
  const UID kept = doc.MakeObject(1);
  const UID doomed = doc.MakeObject(2);
  // Drops the steps of the setup, so that CanUndo below answers for the command alone.
  doc.db->ClearUndo();
  // The saved bytes cover the whole document, so a trace of the rolled-back work would show even
  // where the single checks miss it.
  const std::vector<uint8> before = doc.Bytes();
  bool notified = false;
  UID created;
  // Changes, creates and deletes an object before failing, so the rollback has to deal with all
  // three.
  InterfacePtr<ICommand> command = MakeTestCmd(doc.db.get(), [&](TestCmd&) {
    doc.SetNumber(kept, 10);
    created = doc.MakeObject(3);
    doc.db->DeleteUID(doomed);
    const PMString why("no room");
    ErrorUtils::PMSetGlobalErrorCode(ErrorCode(42), &why);
  });
  AsTestCmd(command)->notify = [&](TestCmd&) { notified = true; };
  EXPECT_EQ(CmdUtils::ProcessCommand(command), ErrorCode(42));
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), ErrorCode(42)) << "the code stays the global code";
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorString().GetUTF8String(), "no room");
  EXPECT_FALSE(notified);
  EXPECT_EQ(doc.Number(kept), 1);
  EXPECT_EQ(doc.Number(doomed), 2);
  // A UID that was given out and then rolled back must no longer name an object.
  EXPECT_EQ(doc.db->GetClass(created), kInvalidClass);
  EXPECT_EQ(doc.Bytes(), before);
  EXPECT_FALSE(doc.db->CanUndo()) << "a rolled-back command leaves no undo step";

  // The next command runs as if nothing had failed.
  EXPECT_EQ(RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(kept, 5); }), kSuccess);
  EXPECT_EQ(doc.Number(kept), 5);
}

TEST(ProcessCommandTest, AFailedNestedCommandRollsBackOnlyItsOwnChanges) {
  TestDoc doc;
  const UID a = doc.MakeObject(1);
  const UID b = doc.MakeObject(2);
  const UID owned = doc.MakeObject(3);
  // Deleting the owner also deletes what it owns, so the rollback of the nested command has to
  // bring back two objects.
  const UID owner = doc.MakeOwner({owned});
  doc.db->ClearUndo();
  const std::vector<uint8> before = doc.Bytes();
  ErrorCode nestedResult = kSuccess;
  UID nestedNew;
  const ErrorCode outer = RunTestCmd(doc.db.get(), [&](TestCmd&) {
    doc.SetNumber(a, 10);
    // Here a goes from 10 to 11 and b from 2 to 20, and the failure returns them to 10 and 2. The
    // outer command then adds 100 to a, giving 110, and the later nested command sets b to 30.
    nestedResult = RunTestCmd(doc.db.get(), [&](TestCmd&) {
      doc.SetNumber(a, 11);
      doc.SetNumber(b, 20);
      nestedNew = doc.MakeObject(99);
      doc.db->DeleteUID(owner);
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
    });
    // A later command still runs, and the outer command goes on after the failure.
    RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(b, 30); });
    doc.SetNumber(a, doc.Number(a) + 100);
    // The outer command's result is the global code as its Do leaves it, so the code is set here
    // whatever the nested commands left behind.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  });
  EXPECT_EQ(nestedResult, kFailure);
  EXPECT_EQ(outer, kSuccess);
  EXPECT_EQ(doc.Number(a), 110) << "the nested command's 11 was rolled back before the outer went on";
  EXPECT_EQ(doc.Number(b), 30);
  EXPECT_EQ(doc.db->GetClass(nestedNew), kInvalidClass);
  EXPECT_EQ(doc.Number(owned), 3) << "the owner and what it owns came back";
  EXPECT_EQ(doc.db->GetClass(owner), kTestOwnerBoss);

  ASSERT_EQ(CmdUtils::UndoCommand(doc.db.get()), kSuccess);
  EXPECT_EQ(doc.Bytes(), before) << "the outer command with its nested ones is one undo step";
  EXPECT_FALSE(doc.db->CanUndo());
}

TEST(ProcessCommandTest, AFailingOuterCommandRollsBackItsSuccessfulNestedCommands) {
  TestDoc doc;
  const UID a = doc.MakeObject(1);
  doc.db->ClearUndo();
  const std::vector<uint8> before = doc.Bytes();
  int notified = 0;
  const ErrorCode outer = RunTestCmd(doc.db.get(), [&](TestCmd&) {
    InterfacePtr<ICommand> nested = MakeTestCmd(doc.db.get(), [&](TestCmd&) {
      doc.SetNumber(a, 2);
      // This UID is not kept; the comparison of the bytes at the end shows whether the object is
      // gone.
      doc.MakeObject(5);
    });
    AsTestCmd(nested)->notify = [&](TestCmd&) { ++notified; };
    // The nested command has succeeded and been announced by now. The outer rollback takes back
    // its changes but cannot take back the notification.
    EXPECT_EQ(CmdUtils::ProcessCommand(nested), kSuccess);
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
  });
  EXPECT_EQ(outer, kFailure);
  EXPECT_EQ(notified, 1) << "the nested command was announced when it succeeded";
  EXPECT_EQ(doc.Number(a), 1);
  EXPECT_EQ(doc.Bytes(), before);
}

TEST(ProcessCommandTest, ACommandReadsTheDataItsCallerPutOnItsBoss) {
  TestDoc doc;
  const UID item = doc.MakeObject(1);
  std::string seen;
  InterfacePtr<ICommand> command = MakeTestCmd(doc.db.get(), [&](TestCmd& self) {
    // The command itself is the way to its boss, so these queries reach the same data objects that
    // the caller fills below.
    InterfacePtr<IIntData> number(&self, IID_IINTDATA);
    InterfacePtr<IBoolData> flag(&self, IID_IBOOLDATA);
    InterfacePtr<IStringData> text(&self, IID_ISTRINGDATA);
    InterfacePtr<IWideStringData> wide(&self, IID_IWIDESTRINGDATA);
    InterfacePtr<IUIDData> uid(&self, IID_IUIDDATA);
    // Read through IUIDData like the one above; only the interface id tells the two apart. The
    // expected text has the item's UID for one and 1 for the other, so mixing them up would show.
    InterfacePtr<IUIDData> ref(&self, IID_IUIDREFDATA);
    InterfacePtr<IRangeData> range(&self, IID_IRANGEDATA);
    seen = std::to_string(number->Get()) + " " + std::to_string(flag->Get()) + " " + text->Get().GetUTF8String() + " " +
           PMString(wide->Get()).GetUTF8String() + " " + std::to_string(uid->GetItemUID().Get()) + " " +
           std::to_string(ref->GetItemUID().Get()) + " " + std::to_string(range->GetStart()) + "-" +
           std::to_string(range->GetEnd());
    EXPECT_EQ(uid->GetItemDataBase(), doc.db.get());
  });
  // The temporary pointer goes at the end of the statement, but the value stays with the boss,
  // which command keeps alive.
  InterfacePtr<IIntData>(command, IID_IINTDATA)->Set(-4);
  InterfacePtr<IBoolData>(command, IID_IBOOLDATA)->Set(kTrue);
  InterfacePtr<IStringData>(command, IID_ISTRINGDATA)->Set(PMString("key"));
  // The two escaped bytes form one UTF-8 character outside ASCII, which has to survive the way
  // into a WideString and back through PMString.
  InterfacePtr<IWideStringData>(command, IID_IWIDESTRINGDATA)->Set(WideString("=A1+\xC3\xA9"));
  InterfacePtr<IUIDData>(command, IID_IUIDDATA)->Set(doc.db.get(), item);
  InterfacePtr<IUIDData>(command, IID_IUIDREFDATA)->Set(doc.db.get(), kRootUID);
  // Given backwards, yet read as 3-9: the start is the smaller of the two.
  InterfacePtr<IRangeData>(command, IID_IRANGEDATA)->Set(RangeData(9, 3));
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  EXPECT_EQ(seen, "-4 1 key =A1+\xC3\xA9 " + std::to_string(item.Get()) + " 1 3-9");
}

TEST(ProcessCommandTest, ACommandWithoutDatabaseStillRuns) {
  // Needed here because no TestDoc or MakeTestCmd call comes first to define the bosses.
  DefineTestCommandBosses();
  // MakeTestCmd would set an item list that names a database, so the command is created directly.
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTestCmdBoss));
  ASSERT_TRUE(command);
  EXPECT_EQ(command->GetItemList(), nullptr) << "no item list until one is set";
  EXPECT_EQ(command->GetTargetDataBase(), nullptr);
  bool ran = false;
  AsTestCmd(command)->body = [&](TestCmd&) { ran = true; };
  EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  EXPECT_TRUE(ran);
  // The same command is processed a second time, now failing with no database to roll back.
  AsTestCmd(command)->body = [&](TestCmd&) { ErrorUtils::PMSetGlobalErrorCode(kFailure); };
  EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
}

TEST(ProcessCommandTest, BadCommandsFailInsteadOfCrashing) {
  TestDoc doc;
  const UID a = doc.MakeObject(1);
  EXPECT_EQ(CmdUtils::CreateCommand(ClassID(0x7777)), nullptr) << "an unknown class";
  EXPECT_EQ(CmdUtils::CreateCommand(kTestPersistBoss), nullptr) << "a class that is no command";
  EXPECT_EQ(CmdUtils::ProcessCommand(nullptr), kFailure);
  EXPECT_EQ(CmdUtils::ScheduleCommand(nullptr, ICommand::kLowPriority), kFailure);

  // A Do that throws fails and is rolled back; nothing escapes.
  EXPECT_EQ(RunTestCmd(doc.db.get(),
                       [&](TestCmd&) {
                         // Changes the number before throwing, so the check that it is 1 again
                         // shows that an exception rolls back as well.
                         doc.SetNumber(a, 2);
                         throw std::runtime_error("host trouble");
                       }),
            kFailure);
  EXPECT_EQ(doc.Number(a), 1);

  // Processing itself from its own Do is refused.
  ErrorCode again = kSuccess;
  InterfacePtr<ICommand> self = MakeTestCmd(doc.db.get(), nullptr);
  // A plain pointer, so that the body does not hold a counted reference to its own command.
  ICommand* raw = self.get();
  AsTestCmd(self)->body = [&](TestCmd&) {
    again = CmdUtils::ProcessCommand(raw);
    // Clears whatever the refused call left in the global code; the outer command can then succeed
    // although the inner call did not.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  };
  EXPECT_EQ(CmdUtils::ProcessCommand(self), kSuccess);
  EXPECT_EQ(again, kFailure);
}

// Each level processes a new command that does the same: the chain ends at the nesting bound.
void Recurse(TestDoc* doc, UID item, int* depth) {
  ++*depth;
  // Changes the document at each level, so each has something to roll back. The counter behind
  // depth is ordinary memory and keeps its value.
  doc->SetNumber(item, *depth);
  const ErrorCode result = RunTestCmd(doc->db.get(), [doc, item, depth](TestCmd&) { Recurse(doc, item, depth); });
  // Makes the inner result this command's own, so the failure at the bound travels up through all
  // levels to the first command.
  ErrorUtils::PMSetGlobalErrorCode(result);
}

TEST(ProcessCommandTest, EndlessNestingFailsAtABoundAndRollsBack) {
  TestDoc doc;
  const UID item = doc.MakeObject(0);
  HostDiagnostics::Clear();
  int depth = 0;
  EXPECT_EQ(RunTestCmd(doc.db.get(), [&](TestCmd&) { Recurse(&doc, item, &depth); }), kFailure);
  // Only a wide range is required, so the bound can be moved without changing this test.
  EXPECT_GT(depth, 10);
  EXPECT_LT(depth, 1000);
  EXPECT_EQ(doc.Number(item), 0);
  // Each level that was entered has to close its transaction, also when it fails.
  EXPECT_EQ(doc.db->GetTransactionDepth(), 0);
  ASSERT_FALSE(HostDiagnostics::GetMessages().empty());
}

TEST(ProcessCommandTest, ACommandThatClosesItsOwnDocumentEndsCleanly) {
  TestDoc doc;
  const UID item = doc.MakeObject(1);
  InterfacePtr<ICommand> command = MakeTestCmd(doc.db.get(), [&](TestCmd&) {
    doc.SetNumber(item, 2);
    // Destroys the database while the command is still being processed, so the steps after Do must
    // not touch it again.
    doc.db.reset();
  });
  EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  // The processing state has to be unwound even though the database went away.
  EXPECT_FALSE(CmdUtils::IsProcessing());
}

TEST(ProcessCommandTest, CommandsForAClosedDatabaseAreDropped) {
  DefineTestCommandBosses();
  // Declared outside the block, because the queued command refers to it after doc is gone.
  bool ran = false;
  {
    TestDoc doc;
    InterfacePtr<ICommand> command = MakeTestCmd(doc.db.get(), [&](TestCmd&) { ran = true; });
    // The block ends with the command still queued, so the queue's reference keeps it alive longer
    // than its database.
    ASSERT_EQ(CmdUtils::ScheduleCommand(command, ICommand::kLowPriority), kSuccess);
  }
  // Dropping such a command counts as a completed run, so the result is true and nothing stays
  // queued.
  EXPECT_TRUE(CmdUtils::ProcessScheduledCmds());
  EXPECT_FALSE(ran);
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 0);
}

}  // namespace
