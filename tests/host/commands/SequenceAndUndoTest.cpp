/*
 * Runs small commands against test documents and checks what each leaves on the undo stack and in
 * the data. Many tests share one pattern: set up objects, clear the undo history, save the
 * document as bytes, act, then compare the bytes after undo, redo or a rollback. Sequences are
 * scoped objects, so the inner braces in a test decide when a sequence closes, and the global
 * error code at that moment decides whether its work is kept or taken back. The later tests cover
 * automatic commands, the commands that create and delete UIDs, and databases that are changed
 * without being the target.
 */
#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/object/HostClassIDs.h"

namespace {

TEST(SequenceTest, CommandsOfASequenceAreOneUndoStep) {
  TestDoc doc;
  const UID a = doc.MakeObject(1);
  // Starts from an empty history, so the count of 1 below can come only from the sequence.
  doc.db->ClearUndo();
  const std::vector<uint8> before = doc.Bytes();
  {
    const PMString name("Grouped");
    // The name is declared before the sequence and so is destroyed after it. The sequence ends at
    // the closing brace, and only then do the checks on the finished step make sense.
    CmdUtils::SequenceContext sequence(&name);
    EXPECT_TRUE(CmdUtils::IsProcessing());
    RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(a, 2); });
    RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.MakeObject(3); });
    RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(a, 4); });
    // The refused undo must also leave the open sequence intact: the three commands still end up
    // as one step below.
    EXPECT_EQ(CmdUtils::UndoCommand(doc.db.get()), kFailure) << "no undo while the sequence is open";
  }
  EXPECT_FALSE(CmdUtils::IsProcessing());
  // Saved before the undo, because the redo has to arrive at exactly these bytes.
  const std::vector<uint8> after = doc.Bytes();
  EXPECT_EQ(doc.db->GetUndoStepCount(), 1);
  EXPECT_EQ(doc.db->GetUndoName(), "Grouped");
  ASSERT_EQ(CmdUtils::UndoCommand(doc.db.get()), kSuccess);
  EXPECT_EQ(doc.Bytes(), before);
  ASSERT_EQ(CmdUtils::RedoCommand(doc.db.get()), kSuccess);
  EXPECT_EQ(doc.Bytes(), after);
}

TEST(SequenceTest, ASequenceEndingWithTheErrorCodeSetLeavesTheDocumentAsItWas) {
  TestDoc doc;
  const UID a = doc.MakeObject(1);
  const UID owned = doc.MakeObject(2);
  // Deleting this owner inside the sequence takes the owned object with it, so the rollback has to
  // bring back two objects and not just one value.
  const UID owner = doc.MakeOwner({owned});
  doc.db->ClearUndo();
  const std::vector<uint8> before = doc.Bytes();
  {
    CmdUtils::SequenceContext sequence;
    // All three commands succeed by themselves. What undoes them is the error code set after the
    // last one, not a failure of their own.
    EXPECT_EQ(RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(a, 2); }), kSuccess);
    EXPECT_EQ(RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.db->DeleteUID(owner); }), kSuccess);
    EXPECT_EQ(RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.MakeObject(7); }), kSuccess);
    ErrorUtils::PMSetGlobalErrorCode(kFailure);  // as a caller does when one of its steps failed
  }
  // Closing the sequence rolls the document back but does not clear the code, so the caller can
  // still see the failure.
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
  EXPECT_EQ(doc.Number(a), 1);
  EXPECT_EQ(doc.Number(owned), 2);
  EXPECT_EQ(doc.Bytes(), before);
  // The rollback does not count as a change: no step is left for the user to undo.
  EXPECT_FALSE(doc.db->CanUndo());
}

// What counts is the error code when the sequence closes, not whether some command failed on the
// way. In the first case a goes 2, then 99, and the failure still stands at the end, so it returns
// to 1. In the second case the 99 is taken back by its own command, the next command succeeds and
// writes 3, and the sequence is kept.
TEST(SequenceTest, ASequenceWhoseLastCommandFailedIsRolledBackOneWhoseEarlierFailedIsNot) {
  struct Case {
    const char* name;
    bool lastFails;
    int32 expected;
  };
  const std::vector<Case> cases = {
      {"the last command fails", true, 1},
      {"an earlier command fails, a later succeeds", false, 3},
  };
  for (const Case& c : cases) {
    TestDoc doc;
    const UID a = doc.MakeObject(1);
    {
      CmdUtils::SequenceContext sequence;
      RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(a, 2); });
      RunTestCmd(doc.db.get(), [&](TestCmd&) {
        doc.SetNumber(a, 99);
        // Setting the code inside the command's body is how these tests make a command fail.
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
      });
      if (!c.lastFails) RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(a, 3); });
    }
    EXPECT_EQ(doc.Number(a), c.expected) << c.name;
  }
}

// Here b goes from 1 to 5, back to 1 when the inner sequence closes with the error set, then to 3.
// The outer sequence keeps a at 2 and b at 3 as one step, and its undo returns both to 1.
TEST(SequenceTest, AFailedInnerSequenceRollsBackOnlyItsOwnPart) {
  TestDoc doc;
  const UID a = doc.MakeObject(1);
  const UID b = doc.MakeObject(1);
  doc.db->ClearUndo();
  const std::vector<uint8> before = doc.Bytes();
  {
    CmdUtils::SequenceContext outer;
    RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(a, 2); });
    {
      CmdUtils::SequenceContext inner;
      RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(b, 5); });
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
    EXPECT_EQ(doc.Number(b), 1);
    // This successful command also matters for the outer sequence. Without it the failure set for
    // the inner one would still stand when the outer one closes, and the change to a would be
    // rolled back as well.
    RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(b, 3); });
  }
  EXPECT_EQ(doc.Number(a), 2);
  EXPECT_EQ(doc.Number(b), 3);
  EXPECT_EQ(doc.db->GetUndoStepCount(), 1);
  ASSERT_EQ(CmdUtils::UndoCommand(doc.db.get()), kSuccess);
  EXPECT_EQ(doc.Bytes(), before);
}

// One sequence may span databases. Each of them gets its own single step, even though the commands
// alternate between the two documents.
TEST(SequenceTest, ASequenceOverTwoDocumentsIsOneStepInEach) {
  TestDoc first;
  TestDoc second;
  const UID a = first.MakeObject(1);
  const UID b = second.MakeObject(1);
  first.db->ClearUndo();
  second.db->ClearUndo();
  {
    CmdUtils::SequenceContext sequence;
    RunTestCmd(first.db.get(), [&](TestCmd&) { first.SetNumber(a, 2); });
    RunTestCmd(second.db.get(), [&](TestCmd&) { second.SetNumber(b, 2); });
    RunTestCmd(first.db.get(), [&](TestCmd&) { first.SetNumber(a, 3); });
  }
  EXPECT_EQ(first.db->GetUndoStepCount(), 1);
  EXPECT_EQ(second.db->GetUndoStepCount(), 1);
  // Only the second document is undone, which leaves the two at different points: first at 3,
  // second at 1. The failing sequence below starts from there.
  ASSERT_EQ(CmdUtils::UndoCommand(second.db.get()), kSuccess);
  EXPECT_EQ(second.Number(b), 1);
  EXPECT_EQ(first.Number(a), 3) << "undo is per document";
  {
    // A failure takes back the work in both documents, down to the values at the start of this
    // sequence: first returns from 4 to 3 and not to its original 1.
    CmdUtils::SequenceContext sequence;
    RunTestCmd(first.db.get(), [&](TestCmd&) { first.SetNumber(a, 4); });
    RunTestCmd(second.db.get(), [&](TestCmd&) { second.SetNumber(b, 4); });
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  EXPECT_EQ(first.Number(a), 3);
  EXPECT_EQ(second.Number(b), 1);
}

// Nested commands inside a failed sequence: the sequence holds a transaction on every database they
// change, also when the sequence levels or the target changed since the outer command joined.
TEST(SequenceTest, NestedCommandsOfAFailedSequenceAreRolledBackWithIt) {
  struct Case {
    const char* name;
    bool innerSequence;  // the nested command runs in a sequence begun by the outer command
    bool otherDocument;  // the nested command targets the other document, then one more the first
    // The value is 2 where only the inner sequence fails, since a was set by the outer command
    // before it began. It is 1 where the outer sequence fails and takes everything back.
    int32 expectedA;
  };
  const std::vector<Case> cases = {
      {"a failed inner sequence begun inside the command", true, false, 2},
      {"a nested command on another document", false, true, 1},
      {"both", true, true, 2},
  };
  for (const Case& c : cases) {
    TestDoc first;
    TestDoc second;
    const UID a = first.MakeObject(1);
    const UID b = first.MakeObject(1);
    const UID other = second.MakeObject(1);
    first.db->ClearUndo();
    second.db->ClearUndo();
    const std::vector<uint8> secondBefore = second.Bytes();
    {
      CmdUtils::SequenceContext outer;
      RunTestCmd(first.db.get(), [&](TestCmd&) {
        first.SetNumber(a, 2);
        // Writes the value that a already has. It is a nested command that runs before the
        // sequence level or the target changes, so the ones in the lambda below come after the
        // outer command has already had one.
        RunTestCmd(first.db.get(), [&](TestCmd&) { first.SetNumber(a, 2); });
        const auto nested = [&]() {
          if (c.otherDocument) RunTestCmd(second.db.get(), [&](TestCmd&) { second.SetNumber(other, 5); });
          RunTestCmd(first.db.get(), [&](TestCmd&) { first.SetNumber(b, 5); });
        };
        // The inner sequence opens and closes while the outer command is still running. Closing
        // with the error set must take back b, and the other document where it is used, but not a.
        if (c.innerSequence) {
          CmdUtils::SequenceContext inner;
          nested();
          ErrorUtils::PMSetGlobalErrorCode(kFailure);
        } else {
          nested();
        }
        // Clears the code so that the outer command itself succeeds. Otherwise a would be rolled
        // back too, and the cases with an inner sequence could not expect 2.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
      });
      // Only the case without an inner sequence makes the outer one fail. So each case has exactly
      // one failing level, and b and the other document must return to 1 in all of them.
      if (!c.innerSequence) ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
    EXPECT_EQ(first.Number(a), c.expectedA) << c.name;
    EXPECT_EQ(first.Number(b), 1) << c.name;
    EXPECT_EQ(second.Number(other), 1) << c.name;
    EXPECT_EQ(second.Bytes(), secondBefore) << c.name;
  }
}

// The second command runs under the default name of the test commands, so taking the name from the
// last command instead of the first would show here.
TEST(SequenceTest, AnUnnamedSequenceIsNamedByItsFirstCommand) {
  TestDoc doc;
  const UID a = doc.MakeObject(1);
  {
    CmdUtils::SequenceContext sequence;
    InterfacePtr<ICommand> first = MakeTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(a, 2); });
    AsTestCmd(first)->name = "First";
    CmdUtils::ProcessCommand(first);
    RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(a, 3); });
  }
  EXPECT_EQ(doc.db->GetUndoName(), "First");
}

TEST(SequenceTest, ADocumentClosedInsideASequenceIsLeftAlone) {
  TestDoc kept;
  const UID a = kept.MakeObject(1);
  {
    // Declared before the sequence, so by scope alone it would outlive it. The explicit reset
    // further down is what destroys the database while the sequence is still open.
    TestDoc closed;
    CmdUtils::SequenceContext sequence;
    RunTestCmd(closed.db.get(), [&](TestCmd&) { closed.MakeObject(1); });
    RunTestCmd(kept.db.get(), [&](TestCmd&) { kept.SetNumber(a, 2); });
    closed.db.reset();
  }
  // Losing one database must not stop the sequence from ending its transaction on the other, nor
  // cause its change to be taken back.
  EXPECT_EQ(kept.db->GetTransactionDepth(), 0);
  EXPECT_EQ(kept.Number(a), 2);
}

TEST(SequenceTest, TheQueueWaitsForTheSequenceToEnd) {
  TestDoc doc;
  // Lives outside the sequence's scope because the queued command still writes to it when the
  // sequence closes.
  std::vector<std::string> ran;
  {
    CmdUtils::SequenceContext sequence;
    RunTestCmd(doc.db.get(), [&](TestCmd&) {
      // Scheduled during the first command, yet it has to run after the second one. Nothing in the
      // test flushes the queue: the end of the sequence is enough.
      InterfacePtr<ICommand> later = MakeTestCmd(doc.db.get(), [&](TestCmd&) { ran.push_back("queued"); });
      CmdUtils::ScheduleCommand(later, ICommand::kLowPriority);
    });
    RunTestCmd(doc.db.get(), [&](TestCmd&) { ran.push_back("second"); });
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "queued"}));
}

// One change of the mixed series: what it does to the document.
struct Change {
  const char* name;
  // The vector is shared by the whole series. A change may append the objects it creates, and
  // later changes find them by index, so the order of the list below cannot be altered freely.
  std::function<void(TestDoc&, std::vector<UID>&)> run;
};

TEST(UndoTest, UndoAndRedoOfAMixedSeriesGiveTheSavedBytesOfEachState) {
  TestDoc doc;
  // Index 0 is a plain object, 1 is the owned one and 2 its owner. The second change appends the
  // objects with 30 and 31 as 3 and 4, which the fourth change then uses.
  std::vector<UID> uids = {doc.MakeObject(1), doc.MakeObject(2)};
  uids.push_back(doc.MakeOwner({uids[1]}));
  doc.db->ClearUndo();

  const std::vector<Change> changes = {
      {"set a value", [](TestDoc& d, std::vector<UID>& u) { d.SetNumber(u[0], 10); }},
      {"create objects",
       [](TestDoc& d, std::vector<UID>& u) {
         u.push_back(d.MakeObject(30));
         u.push_back(d.MakeObject(31));
       }},
      {"delete an owner with what it owns", [](TestDoc& d, std::vector<UID>& u) { d.db->DeleteUID(u[2]); }},
      {"change and delete a new object",
       [](TestDoc& d, std::vector<UID>& u) {
         d.SetNumber(u[3], 40);
         d.db->DeleteUID(u[4]);
       }},
      {"create, change and delete at once",
       [](TestDoc& d, std::vector<UID>&) {
         // The object does not survive its own command, but the loops below still count on this
         // change being a step of its own.
         const UID temp = d.MakeObject(50);
         d.SetNumber(temp, 51);
         d.db->DeleteUID(temp);
       }},
      {"a new owner of a new object",
       [](TestDoc& d, std::vector<UID>& u) { u.push_back(d.MakeOwner({d.MakeObject(60)})); }},
  };
  // states[i] holds the bytes before changes[i] and states[i + 1] those after it, so there is one
  // more state than there are changes.
  std::vector<std::vector<uint8>> states = {doc.Bytes()};
  for (const Change& change : changes) {
    // The whole change runs inside one command, so several edits still make one step and a single
    // undo has to cover them.
    ASSERT_EQ(RunTestCmd(doc.db.get(), [&](TestCmd&) { change.run(doc, uids); }), kSuccess) << change.name;
    states.push_back(doc.Bytes());
  }
  // The counter is unsigned, so it stops at 0 and the body uses i - 1. With six changes the first
  // pass has i = 6: it undoes changes[5] and expects states[5].
  for (size_t i = changes.size(); i > 0; --i) {
    ASSERT_EQ(CmdUtils::UndoCommand(doc.db.get()), kSuccess) << changes[i - 1].name;
    EXPECT_EQ(doc.Bytes(), states[i - 1]) << "undo of " << changes[i - 1].name;
  }
  EXPECT_EQ(CmdUtils::UndoCommand(doc.db.get()), kFailure) << "nothing more to undo";
  for (size_t i = 0; i < changes.size(); ++i) {
    ASSERT_EQ(CmdUtils::RedoCommand(doc.db.get()), kSuccess) << changes[i].name;
    EXPECT_EQ(doc.Bytes(), states[i + 1]) << "redo of " << changes[i].name;
  }
  EXPECT_EQ(CmdUtils::RedoCommand(doc.db.get()), kFailure);

  // Undo all, then a new change: redo is gone.
  for (size_t i = 0; i < changes.size(); ++i) CmdUtils::UndoCommand(doc.db.get());
  EXPECT_EQ(doc.Bytes(), states[0]);
  // Index 0 is usable here because that object existed before the series. The ones appended during
  // it are gone again after the undo.
  RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(uids[0], 77); });
  EXPECT_EQ(CmdUtils::RedoCommand(doc.db.get()), kFailure);
}

// The history holds two steps: a set to 1, then a set to 2 together with the automatic change of b
// to 3. One undo therefore takes a from 2 to 1 and b from 3 to 0, and one redo brings both back.
TEST(UndoTest, AnAutomaticCommandIsUndoneAndRedoneWithTheStepBeforeIt) {
  TestDoc doc;
  const UID a = doc.MakeObject(0);
  const UID b = doc.MakeObject(0);
  doc.db->ClearUndo();
  auto run = [&](UID uid, int32 value, ICommand::Undoability undoability) {
    InterfacePtr<ICommand> command =
        MakeTestCmd(doc.db.get(), [&doc, uid, value](TestCmd&) { doc.SetNumber(uid, value); });
    // Set before the command is processed. The command's own code does not differ between the
    // regular and the automatic runs.
    command->SetUndoability(undoability);
    return CmdUtils::ProcessCommand(command);
  };
  run(a, 1, ICommand::kRegularUndo);
  const std::vector<uint8> afterFirst = doc.Bytes();
  run(a, 2, ICommand::kRegularUndo);
  run(b, 3, ICommand::kAutoUndo);
  run(b, 3, ICommand::kAutoUndo);  // changes nothing: no step, and nothing merged
  const std::vector<uint8> afterAll = doc.Bytes();

  ASSERT_EQ(CmdUtils::UndoCommand(doc.db.get()), kSuccess);
  EXPECT_EQ(doc.Bytes(), afterFirst) << "the automatic step went with the one before it, and only that one";
  ASSERT_EQ(CmdUtils::RedoCommand(doc.db.get()), kSuccess);
  EXPECT_EQ(doc.Bytes(), afterAll);
  EXPECT_EQ(doc.Number(b), 3);
}

// An automatic command that runs on its own joins the step before it, but a nested one belongs to
// the command around it. Undo must give 1: a 0 would mean that the first step had been drawn in
// too.
TEST(UndoTest, AnAutomaticCommandInsideAnotherIsPartOfItsStep) {
  TestDoc doc;
  const UID a = doc.MakeObject(0);
  doc.db->ClearUndo();
  RunTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(a, 1); });
  RunTestCmd(doc.db.get(), [&](TestCmd&) {
    doc.SetNumber(a, 2);
    InterfacePtr<ICommand> inner = MakeTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(a, 3); });
    inner->SetUndoability(ICommand::kAutoUndo);
    CmdUtils::ProcessCommand(inner);
  });
  ASSERT_EQ(CmdUtils::UndoCommand(doc.db.get()), kSuccess);
  EXPECT_EQ(doc.Number(a), 1) << "the outer step alone was undone";
}

TEST(UIDCommandsTest, TheNewUIDCommandHandsBackTheNewObjects) {
  TestDoc doc;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewUIDCmdBoss));
  ASSERT_TRUE(command);
  InterfacePtr<INewUIDCmdData> data(command, IID_INEWUIDCMDDATA);
  ASSERT_TRUE(data);
  // Asks for two objects of the class in one command, and both come back in the command's item
  // list.
  data->Set(doc.db.get(), kTestPersistBoss, 2);
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  const UIDList* items = command->GetItemList();
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->Length(), 2);
  EXPECT_EQ(items->GetDataBase(), doc.db.get());
  EXPECT_EQ(doc.db->GetClass(items->At(0)), kTestPersistBoss);
  EXPECT_EQ(doc.db->GetClass(items->At(1)), kTestPersistBoss);
  ASSERT_EQ(CmdUtils::UndoCommand(doc.db.get()), kSuccess);
  // The list still holds the UIDs after the undo, since the command is kept alive here, but they
  // no longer name an object.
  EXPECT_EQ(doc.db->GetClass(items->At(0)), kInvalidClass);
}

TEST(UIDCommandsTest, ABadNewUIDCommandFailsWithAnEmptyItemList) {
  struct Case {
    const char* name;
    bool withDataBase;
    ClassID classID;
    int32 count;
  };
  const std::vector<Case> cases = {
      {"no database", false, kTestPersistBoss, 1},
      {"unknown class", true, ClassID(0x7777), 1},
      {"no objects asked for", true, kTestPersistBoss, 0},
      {"a negative count", true, kTestPersistBoss, -5},
  };
  // Every case gets a fresh document, so what one leaves behind cannot hide a fault in the next.
  for (const Case& c : cases) {
    TestDoc doc;
    const std::vector<UID> objectsBefore = doc.db->GetObjectUIDs();
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewUIDCmdBoss));
    InterfacePtr<INewUIDCmdData> data(command, IID_INEWUIDCMDDATA);
    data->Set(c.withDataBase ? doc.db.get() : nullptr, c.classID, c.count);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure) << c.name;
    // A failed command still has an item list, an empty one, so callers may ask for its length
    // without testing for null first.
    ASSERT_NE(command->GetItemList(), nullptr) << c.name;
    EXPECT_EQ(command->GetItemList()->Length(), 0) << c.name;
    EXPECT_EQ(doc.db->GetObjectUIDs(), objectsBefore) << c.name;
  }
}

// The owners form a chain, owner to inner to leaf. Naming only the outermost removes all three,
// the unrelated object stays, and one undo restores the chain byte for byte.
TEST(UIDCommandsTest, TheDeleteUIDCommandDeletesOwnersWithWhatTheyOwn) {
  TestDoc doc;
  const UID leaf = doc.MakeObject(1);
  const UID inner = doc.MakeOwner({leaf});
  const UID owner = doc.MakeOwner({inner});
  const UID other = doc.MakeObject(2);
  doc.db->ClearUndo();
  const std::vector<uint8> before = doc.Bytes();
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteUIDCmdBoss));
  UIDList items(doc.db.get());
  items.Append(owner);
  items.Append(leaf);  // went with its owner already
  command->SetItemList(items);
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  for (UID gone : {owner, inner, leaf}) EXPECT_EQ(doc.db->GetClass(gone), kInvalidClass);
  EXPECT_EQ(doc.Number(other), 2);
  ASSERT_EQ(CmdUtils::UndoCommand(doc.db.get()), kSuccess);
  EXPECT_EQ(doc.Bytes(), before);
}

TEST(UIDCommandsTest, ADeleteUIDCommandWithABadItemDeletesNothing) {
  struct Case {
    const char* name;
    UID bad;
    bool withDataBase;
  };
  const std::vector<Case> cases = {
      {"the root", kRootUID, true},
      {"a UID that names no object", UID(9999), true},
      {"the invalid UID", kInvalidUID, true},
      {"no database", UID(2), false},
  };
  for (const Case& c : cases) {
    TestDoc doc;
    const UID good = doc.MakeObject(1);
    const std::vector<uint8> before = doc.Bytes();
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteUIDCmdBoss));
    UIDList items(c.withDataBase ? doc.db.get() : nullptr);
    // The good item comes first on purpose. A command that deleted as it went, without checking
    // the whole list beforehand or rolling back, would have removed it before reaching the bad
    // one.
    items.Append(good);
    items.Append(c.bad);
    command->SetItemList(items);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure) << c.name;
    EXPECT_EQ(doc.Number(good), 1) << c.name;
    EXPECT_EQ(doc.Bytes(), before) << c.name;
  }
}

}  // namespace

namespace {

// A command changes an object of a database it does not target: the database takes part in the
// command's step there, rolled back with it when it fails; a database made meanwhile is not the command's.
TEST(SequenceTest, ADatabaseChangedWithoutBeingTargetedTakesPartInTheCommand) {
  struct Case {
    const char* name;
    bool fails;
  };
  for (const Case& c : {Case{"succeeds", false}, Case{"fails", true}}) {
    TestDoc target;
    TestDoc other;
    const UID a = other.MakeObject(1);
    other.db->ClearUndo();
    const std::vector<uint8> before = other.Bytes();
    // Declared outside the command, so the database made inside it can be examined once the
    // command has ended.
    std::unique_ptr<DataBase> made;
    UID madeObject = kInvalidUID;
    RunTestCmd(target.db.get(), [&](TestCmd&) {
      // The command targets the first document only, so this write is what brings the other
      // database into it.
      other.SetNumber(a, 2);
      made = DataBase::New(kDocBoss);
      madeObject = made->NewUID(kDocBoss);
      if (c.fails) ErrorUtils::PMSetGlobalErrorCode(kFailure);
    });
    // Clears the code left by the failing case before the checks and before the next round.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(other.db->GetTransactionDepth(), 0) << c.name;
    EXPECT_EQ(made->GetTransactionDepth(), 0) << c.name;
    // Holds in the failing case as well: the rollback reaches the database that was there before,
    // not the one created while the command ran.
    EXPECT_NE(made->GetClass(madeObject), kInvalidClass) << c.name << ": the new database keeps its object";
    if (c.fails) {
      EXPECT_EQ(other.Bytes(), before) << c.name;
      EXPECT_EQ(other.db->GetUndoStepCount(), 0) << c.name;
      continue;
    }
    EXPECT_EQ(other.Number(a), 2) << c.name;
    EXPECT_EQ(other.db->GetUndoStepCount(), 1) << c.name;
    EXPECT_EQ(other.db->GetUndoName(), "Test change") << c.name;
    // The step lies in the history of the changed database, under the command's name, and is
    // undone there without involving the target.
    ASSERT_EQ(CmdUtils::UndoCommand(other.db.get()), kSuccess) << c.name;
    EXPECT_EQ(other.Bytes(), before) << c.name;
  }
}

}  // namespace
