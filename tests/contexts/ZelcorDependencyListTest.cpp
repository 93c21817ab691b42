/*
 * Tests the dependency lists by themselves: what they hold, what an update request queues, and
 * what survives undo, saving and opening. Most tests fill lists by hand with AddDependency, call
 * UpdateDependents and then empty the queue with TakeQueuedCommands to compare it. A cell formula
 * in a list goes into an evaluation command, whereas a named formula leads on to its own list. The
 * guard read through Mutex makes a list skip its own cell formulas but not its names. The command
 * queue is shared by the process, so it is cleared on both sides of each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/contexts/ZelcorDependencyTestSupport.h"

namespace {

using zelcortest::QueuedCommand;
using zelcortest::TakeQueuedCommands;

class ZelcorDependencyListTest : public zelcortest::DependencyFixture {
 protected:
  void SetUp() override {
    DependencyFixture::SetUp();
    // Comes after the base set-up, so that commands queued while the fixture is built are not
    // counted by a test.
    CmdUtils::ClearScheduledCmds();
  }
  void TearDown() override {
    // Queued commands may refer to objects in the document, so they are dropped before the base
    // fixture tears down.
    CmdUtils::ClearScheduledCmds();
    DependencyFixture::TearDown();
  }
};

TEST_F(ZelcorDependencyListTest, AddsEachFormulaOnceInOrderAndMarksOnlyRealChanges) {
  InterfacePtr<IZelcorDependencyList> list = CellList(table, 0, 0);
  ASSERT_TRUE(list);
  const UID f1 = AddCellFormula(table, GridAddress(1, 0), "1");
  const UID f2 = AddCellFormula(table, GridAddress(1, 1), "2");
  // f2 goes in before f1, the reverse of their creation, so the check below tells order of adding
  // from order of UID.
  list->AddDependency(f2);
  list->AddDependency(f1);
  // Clears the flag set by the two real additions; the next two calls must leave it clear.
  db->SetModified(kFalse);
  list->AddDependency(f2);
  EXPECT_FALSE(db->IsModified()) << "adding a listed formula changes nothing";
  list->RemoveDependency(UID(999999));
  EXPECT_FALSE(db->IsModified()) << "removing an unlisted formula changes nothing";
  EXPECT_EQ(Entries(list), (std::vector<UID>{f2, f1}));
  list->RemoveDependency(f2);
  EXPECT_TRUE(db->IsModified());
  EXPECT_EQ(Entries(list), (std::vector<UID>{f1}));
  EXPECT_FALSE(list->HasDependency(f2));
}

TEST_F(ZelcorDependencyListTest, ListsSurviveSaveAndOpenAndUndo) {
  const UID name = AddNamedFormula(table, "N", "A1");
  const UID f1 = AddCellFormula(table, GridAddress(1, 0), "N+A1");
  // f1 reads both A1 and N, so it stands in both lists, while the name stands only in the list of
  // A1.
  CellList(table, 0, 0)->AddDependency(f1);
  CellList(table, 0, 0)->AddDependency(name);
  NameList(name)->AddDependency(f1);
  SaveAndReopen("zelcor_dependency_lists.doc");
  EXPECT_EQ(Entries(CellList(table, 0, 0)), (std::vector<UID>{f1, name}));
  EXPECT_EQ(Entries(NameList(name)), (std::vector<UID>{f1}));
  EXPECT_TRUE(CellList(table, 0, 0)->HasDependency(name)) << "membership is known again after reading";
  EXPECT_FALSE(Mutex(CellList(table, 0, 0))->Get()) << "the guard reads false after opening";
  // The lookups above only read, so neither they nor the opening may mark the document as changed.
  EXPECT_FALSE(db->IsModified());
}

TEST_F(ZelcorDependencyListTest, AnEmptyListQueuesNothing) {
  CellList(table, 0, 0)->UpdateDependents(1);
  CellList(table, 0, 0)->UpdateDependents(0);
  EXPECT_TRUE(TakeQueuedCommands().empty());
}

TEST_F(ZelcorDependencyListTest, QueuesTheCellFormulasAtPriorityZeroAfterTheNamesDependents) {
  const UID name = AddNamedFormula(table, "N", "A1");
  const UID f1 = AddCellFormula(table, GridAddress(1, 0), "A1");
  const UID f2 = AddCellFormula(table, GridAddress(1, 1), "N");
  const UID f3 = AddCellFormula(table, GridAddress(1, 2), "A1");
  InterfacePtr<IZelcorDependencyList> a1 = CellList(table, 0, 0);
  a1->AddDependency(f1);
  a1->AddDependency(name);
  a1->AddDependency(f3);
  NameList(name)->AddDependency(f2);
  a1->UpdateDependents(1);
  const std::vector<QueuedCommand> queued = TakeQueuedCommands();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].items, (std::vector<UID>{f2})) << "the name's dependents come first";
  // The name stands between f1 and f3 in the list, yet it does not split them: both are gathered
  // into one command.
  EXPECT_EQ(queued[1].items, (std::vector<UID>{f1, f3}));
  for (const QueuedCommand& command : queued) {
    EXPECT_EQ(command.commandClass, kZelcorEvaluateFormulaCmdBoss);
    EXPECT_EQ(command.priority, 0);
  }
  EXPECT_FALSE(Mutex(a1)->Get()) << "queueing never sets the guard";

  // A queued command does not stop the next request.
  a1->UpdateDependents(1);
  EXPECT_EQ(TakeQueuedCommands().size(), 2u);
}

TEST_F(ZelcorDependencyListTest, AListOfNamesOnlyQueuesForTheNames) {
  const UID n1 = AddNamedFormula(table, "N1", "A1");
  const UID n2 = AddNamedFormula(table, "N2", "A1");
  const UID f1 = AddCellFormula(table, GridAddress(1, 0), "N1");
  InterfacePtr<IZelcorDependencyList> a1 = CellList(table, 0, 0);
  a1->AddDependency(n1);
  a1->AddDependency(n2);
  NameList(n1)->AddDependency(f1);
  a1->UpdateDependents(1);
  const std::vector<QueuedCommand> queued = TakeQueuedCommands();
  // a1 holds no cell formulas and so gives no command of its own, and the empty list of n2 adds
  // none. Only n1 leads to a formula.
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].items, (std::vector<UID>{f1}));
}

TEST_F(ZelcorDependencyListTest, AGuardedListDropsItsOwnFormulasButWalksItsNames) {
  const UID name = AddNamedFormula(table, "N", "A1");
  const UID f1 = AddCellFormula(table, GridAddress(1, 0), "A1");
  const UID f2 = AddCellFormula(table, GridAddress(1, 1), "N");
  InterfacePtr<IZelcorDependencyList> a1 = CellList(table, 0, 0);
  a1->AddDependency(f1);
  a1->AddDependency(name);
  NameList(name)->AddDependency(f2);
  // Set by hand to put the list in the state it has while an update of it is under way.
  Mutex(a1)->Set(kTrue);
  // The pass with 1 has to come first, because the guard that the second pass puts on the name's
  // list stays set.
  for (int16 schedule : {int16(1), int16(0)}) {
    SCOPED_TRACE(schedule);
    // With this list guarded too, f2 is dropped just as f1 is. The immediate pass then has nothing
    // to evaluate, and the queue must be empty.
    if (schedule == 0) Mutex(NameList(name))->Set(kTrue);
    a1->UpdateDependents(schedule);
    const std::vector<QueuedCommand> queued = TakeQueuedCommands();
    if (schedule == 1) {
      ASSERT_EQ(queued.size(), 1u);
      EXPECT_EQ(queued[0].items, (std::vector<UID>{f2}));
    } else {
      EXPECT_TRUE(queued.empty());
    }
  }
  EXPECT_TRUE(Mutex(a1)->Get()) << "a list leaves a guard it did not set alone";
}

TEST_F(ZelcorDependencyListTest, ProcessingAtOnceClearsTheGuardAndQueuesNothing) {
  const UID f1 = AddCellFormula(table, GridAddress(1, 0), "A1");
  InterfacePtr<IZelcorDependencyList> a1 = CellList(table, 0, 0);
  a1->AddDependency(f1);
  a1->UpdateDependents(0);
  EXPECT_FALSE(Mutex(a1)->Get());
  // Evaluation may queue other work at other priorities, so the queue need not be empty. Only
  // priority 0, at which scheduled evaluations are queued, is ruled out.
  for (const QueuedCommand& command : TakeQueuedCommands())
    EXPECT_NE(command.priority, 0) << "an immediate evaluation is not queued again";
}

TEST_F(ZelcorDependencyListTest, NamesThatCiteEachOtherAreWalkedOnce) {
  // Self cites itself, Ping and Pong each other; a diamond of forty levels would take 2^40 steps if
  // every path were walked.
  const UID self = AddNamedFormula(table, "Self", "Self");
  const UID ping = AddNamedFormula(table, "Ping", "Pong");
  const UID pong = AddNamedFormula(table, "Pong", "Ping");
  const UID f1 = AddCellFormula(table, GridAddress(1, 0), "Self");
  const UID f2 = AddCellFormula(table, GridAddress(1, 1), "Ping");
  NameList(self)->AddDependency(self);
  NameList(self)->AddDependency(f1);
  // The walk goes from Ping to Pong and back to Ping, where it must stop. f2 hangs on Pong, so it
  // is found only if the walk goes through the loop and not just up to it.
  NameList(ping)->AddDependency(pong);
  NameList(pong)->AddDependency(ping);
  NameList(pong)->AddDependency(f2);
  constexpr int kLevels = 40;
  std::vector<UID> left, right;
  for (int i = 0; i < kLevels; ++i) {
    left.push_back(AddNamedFormula(table, ("L" + std::to_string(i)).c_str(), "1"));
    right.push_back(AddNamedFormula(table, ("R" + std::to_string(i)).c_str(), "1"));
  }
  const UID last = AddCellFormula(table, GridAddress(1, 2), "L39");
  // Both names of a level list both names of the next, so the number of paths doubles with each
  // level. The last round is i = 38, which links to L39 and R39; those two list no further names.
  for (int i = 0; i + 1 < kLevels; ++i) {
    for (UID from : {left[i], right[i]}) {
      NameList(from)->AddDependency(left[i + 1]);
      NameList(from)->AddDependency(right[i + 1]);
    }
  }
  NameList(left.back())->AddDependency(last);
  InterfacePtr<IZelcorDependencyList> a1 = CellList(table, 0, 0);
  a1->AddDependency(self);
  a1->AddDependency(ping);
  a1->AddDependency(left[0]);
  // R0 leads to the same L1 and R1 as L0 does, so all levels below have been visited by the time
  // it is walked.
  a1->AddDependency(right[0]);
  a1->UpdateDependents(1);
  const std::vector<QueuedCommand> queued = TakeQueuedCommands();
  // Self gives f1, Pong gives f2 and L39 gives last. Walking a list a second time would queue its
  // formulas again and raise the count.
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[0].items, (std::vector<UID>{f1}));
  EXPECT_EQ(queued[1].items, (std::vector<UID>{f2}));
  EXPECT_EQ(queued[2].items, (std::vector<UID>{last}));
}

TEST_F(ZelcorDependencyListTest, ACellReadByManyFormulasQueuesThemAllInOneCommand) {
  InterfacePtr<IZelcorDependencyList> a1 = CellList(table, 0, 0);
  std::vector<UID> formulas;
  for (int i = 0; i < 2000; ++i) {
    // Bare formula objects without text are enough, since the command is taken off the queue and
    // released without being run.
    formulas.push_back(db->NewUID(kZelcorFormulaOwnedItemBoss));
    a1->AddDependency(formulas.back());
  }
  a1->UpdateDependents(1);
  const std::vector<QueuedCommand> queued = TakeQueuedCommands();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].items, formulas);
}

// Short lists are searched in place and longer ones get a member set: membership, duplicates, removal,
// undo and reading must agree on both sides of the change and across it.
TEST_F(ZelcorDependencyListTest, MembershipHoldsForShortAndLongListsThroughUndoAndReading) {
  struct Case {
    int count;    // formulas added, each twice
    int removed;  // the first ones removed again, at least one
  };
  // {15, 3}, {16, 16} and {17, 1} put the size just below, at and above 16. {40, 25} leaves 15, so
  // a list also shrinks past that size by removals, and {16, 16} and {17, 17} empty it within the
  // transaction.
  const Case cases[] = {{1, 1}, {15, 3}, {16, 16}, {17, 1}, {17, 17}, {40, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Every case uses the list of the same cell, so each one has to leave it empty for the next.
    InterfacePtr<IZelcorDependencyList> list = CellList(table, 1, 1);
    ASSERT_TRUE(list);
    std::vector<UID> formulas;
    for (int i = 0; i < c.count; ++i) formulas.push_back(db->NewUID(kZelcorFormulaOwnedItemBoss));
    // The transaction makes all the additions one undo step, and the removals below form a second
    // one.
    db->BeginTransaction("add");
    for (UID formula : formulas) list->AddDependency(formula);
    for (UID formula : formulas) list->AddDependency(formula);
    db->EndTransaction();
    EXPECT_EQ(Entries(list), formulas) << "a listed formula is not added twice";
    db->BeginTransaction("remove");
    for (int i = 0; i < c.removed; ++i) list->RemoveDependency(formulas[i]);
    const std::vector<UID> kept(formulas.begin() + c.removed, formulas.end());
    // A kept formula is still known after the removals.
    if (!kept.empty()) list->AddDependency(kept.front());
    db->EndTransaction();
    EXPECT_EQ(Entries(list), kept);
    // The first ones were removed: with {15, 3}, formulas 0 to 2 are gone and 3 to 14 are still
    // listed.
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(list->HasDependency(formulas[i]), i >= c.removed ? kTrue : kFalse);
    ASSERT_TRUE(db->Undo());
    EXPECT_EQ(Entries(list), formulas) << "undo puts the removed ones back";
    for (UID formula : formulas) EXPECT_TRUE(list->HasDependency(formula));
    // The second undo takes back the additions, so the list is as it was before the case began.
    ASSERT_TRUE(db->Undo());
    EXPECT_TRUE(Entries(list).empty());
    for (UID formula : formulas) EXPECT_FALSE(list->HasDependency(formula));
    // One redo brings back the additions only; the removals stay undone, so the full list is
    // expected.
    ASSERT_TRUE(db->Redo());
    EXPECT_EQ(Entries(list), formulas);
    for (UID formula : formulas) EXPECT_TRUE(list->HasDependency(formula));
    for (UID formula : formulas) list->RemoveDependency(formula);
    EXPECT_TRUE(Entries(list).empty());
    for (UID formula : formulas) EXPECT_FALSE(list->HasDependency(formula)) << "emptied, the set forgets them";
  }
}

TEST_F(ZelcorDependencyListTest, LongListsKnowTheirMembersAfterReading) {
  std::vector<UID> formulas;
  // The formulas share one cell and read nothing. Only their UIDs matter, as they are put in the
  // list by hand.
  for (int i = 0; i < 20; ++i) formulas.push_back(AddCellFormula(table, GridAddress(2, 0), "1"));
  for (UID formula : formulas) CellList(table, 0, 1)->AddDependency(formula);
  SaveAndReopen("zelcor_long_dependency_list.doc");
  // Fetched only now, because reopening has replaced db and with it the objects behind earlier
  // interfaces.
  InterfacePtr<IZelcorDependencyList> list = CellList(table, 0, 1);
  EXPECT_EQ(Entries(list), formulas);
  for (UID formula : formulas) EXPECT_TRUE(list->HasDependency(formula));
  list->AddDependency(formulas[3]);
  EXPECT_EQ(Entries(list), formulas) << "read members are not added twice";
  // Removal has to work on members known from the file, not just on those added since it was
  // opened.
  list->RemoveDependency(formulas[19]);
  EXPECT_FALSE(list->HasDependency(formulas[19]));
}

}  // namespace
