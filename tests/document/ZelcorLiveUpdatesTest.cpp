/*
 * Follows formula results from an edit to the text that a cell finally shows. Each test types
 * values, converts cell text to formulas through the fixture, edits a cell that they read and
 * compares the displayed strings. Outside a SequenceContext the queue settles within each
 * processed command, so results can be read straight after an edit. Live updates are on at the
 * start; tests switch them off to make a result go stale, then check which action refreshes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/commands/IRangeData.h"
#include "host/commands/RangeData.h"
#include "src/contexts/IZelcorContext.h"
#include "src/contexts/IZelcorContextMgr.h"
#include "src/contexts/IZelcorFormulaList.h"
#include "src/contexts/IZelcorName.h"
#include "src/contexts/IZelcorNameTable.h"
#include "src/engine/IZelcorFormula.h"
#include "tests/document/ZelcorStoryObserverFixture.h"

namespace {

using zelcortest::FormulaCellFixture;
using zelcortest::LogCapture;

// Formulas made from cell text as the command-line host makes them, then cells edited as a user edits
// them: the results must follow.
class ZelcorLiveUpdatesTest : public FormulaCellFixture {
 protected:
  // Runs the command on the document's workspace, so the formulas are rewritten as well as the
  // value stored; setting the workspace's IBoolData directly would only store the value.
  ErrorCode ShowFormulas(bool16 show) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZelcorShowFormulasCmdBoss));
    InterfacePtr<IBoolData>(command, IID_IBOOLDATA)->Set(show);
    command->SetItemList(UIDList(workspace));
    return CmdUtils::ProcessCommand(command);
  }
};

// Three formulas form a chain in which C2 reads both C1 and B1. With A1 at 2 they give B1 = 20, C1
// = 21 and C2 = 41.
TEST_F(ZelcorLiveUpdatesTest, EditingACellReEvaluatesItsReadersAndChainsSettle) {
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "2"), kSuccess);
  ASSERT_NE(Formula(table, GridAddress(0, 1), "=A1*10"), kInvalidUID);
  ASSERT_NE(Formula(table, GridAddress(0, 2), "=B1+1"), kInvalidUID);
  ASSERT_NE(Formula(table, GridAddress(1, 2), "=C1+B1"), kInvalidUID);
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "20.00");
  EXPECT_EQ(Shown(table, GridAddress(1, 2)), "41.00");

  // A1 = 5 gives B1 = 50, C1 = 51 and C2 = 101. C2 would be wrong if it kept a result computed
  // from the old C1, so 101 shows that the chain settled in full.
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "5"), kSuccess);
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "50.00");
  EXPECT_EQ(Shown(table, GridAddress(0, 2)), "51.00");
  EXPECT_EQ(Shown(table, GridAddress(1, 2)), "101.00");
  // Nothing may stay queued once the edit has returned.
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 0);
}

TEST_F(ZelcorLiveUpdatesTest, ReadersInOtherTablesAndThroughNamedFormulasFollow) {
  const UID second = NewTable(2, 2);
  ASSERT_NE(second, kInvalidUID);
  // The second table needs a registered name of its own as a context, like the fixture's table,
  // which is called T.
  Name(second, "U");
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "3"), kSuccess);

  // A named formula of T that reads T's A1, registered as reading it.
  const UID rate = db->NewUID(kZelcorNameBoss);
  InterfacePtr<IZelcorName>(db, rate, IID_IZELCORNAME)->SetName(PMString("Rate"));
  InterfacePtr<IZelcorNameTable>(db, table, IID_IZELCORNAMETABLE)->InsertName(rate, -1);
  InterfacePtr<IZelcorFormula> rateFormula(db, rate, IID_IZELCORFORMULA);
  ASSERT_EQ(rateFormula->SetString(WideString("A1*2"), nullptr, nullptr), kSuccess);
  // Makes the named formula a registered reader of A1. The edit further down relies on this to
  // reach Rate, and through it the cell that uses Rate.
  rateFormula->UpdateDependencies(kTrue);

  ASSERT_NE(Formula(second, GridAddress(0, 0), "='T'!A1+1"), kInvalidUID);
  ASSERT_NE(Formula(table, GridAddress(1, 1), "=Rate+1"), kInvalidUID);
  // With A1 = 3 the other table shows 3 + 1 = 4, and Rate is 3 * 2 = 6, so B2 shows 7. After A1
  // becomes 10 they show 11 and 10 * 2 + 1 = 21.
  EXPECT_EQ(Shown(second, GridAddress(0, 0)), "4.00");
  EXPECT_EQ(Shown(table, GridAddress(1, 1)), "7.00");

  ASSERT_EQ(Edit(table, GridAddress(0, 0), "10"), kSuccess);
  EXPECT_EQ(Shown(second, GridAddress(0, 0)), "11.00");
  EXPECT_EQ(Shown(table, GridAddress(1, 1)), "21.00");
}

TEST_F(ZelcorLiveUpdatesTest, AfterATableChangeItsFormulasAreRegisteredAgainAndStillFollow) {
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "2"), kSuccess);
  const UID formula = Formula(table, GridAddress(0, 1), "=A1+1");
  ASSERT_NE(formula, kInvalidUID);
  ASSERT_TRUE(Dependents(GridAddress(0, 0))->HasDependency(formula));
  LogCapture log;
  // The row is added below the last one, so A1 and B1 keep their addresses and the formula text
  // still fits.
  ASSERT_EQ(InsertRowAtEnd(), kSuccess);
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 0);
  EXPECT_TRUE(Dependents(GridAddress(0, 0))->HasDependency(formula)) << "registered again by the queued command";
  // Exactly one entry shows that the old registration was removed before the formula was
  // registered again; otherwise it would be listed twice.
  EXPECT_EQ(Dependents(GridAddress(0, 0))->GetDependencyCount(), 1);
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "4"), kSuccess);
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "5.00");
}

TEST_F(ZelcorLiveUpdatesTest, WithLiveUpdatesOffResultsWaitForAnExplicitEvaluation) {
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "1"), kSuccess);
  const UID formula = Formula(table, GridAddress(0, 1), "=A1+1");
  ASSERT_NE(formula, kInvalidUID);
  ASSERT_EQ(Shown(table, GridAddress(0, 1)), "2.00");

  // Live updates are switched by the command here, because the command itself is under test;
  // SetLiveUpdates writes the value directly.
  InterfacePtr<ICommand> off(CmdUtils::CreateCommand(kZelcorEnableLiveUpdatesCmdBoss));
  InterfacePtr<IBoolData>(off, IID_IBOOLDATA)->Set(kFalse);
  off->SetItemList(UIDList(workspace));
  ASSERT_EQ(CmdUtils::ProcessCommand(off), kSuccess);
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "7"), kSuccess);
  // A1 now holds 7, but B1 keeps the 2.00 computed from the earlier 1.
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "2.00");

  // Switching them on evaluates nothing by itself: the next edit does.
  InterfacePtr<ICommand> on(CmdUtils::CreateCommand(kZelcorEnableLiveUpdatesCmdBoss));
  InterfacePtr<IBoolData>(on, IID_IBOOLDATA)->Set(kTrue);
  on->SetItemList(UIDList(workspace));
  ASSERT_EQ(CmdUtils::ProcessCommand(on), kSuccess);
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "2.00");
  // A1 = 8 gives 8 + 1 = 9. The skipped value 7 never shows up in B1.
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "8"), kSuccess);
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "9.00");

  // An explicit evaluation brings a formula up to date while live updates are off.
  SetLiveUpdates(kFalse);
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "30"), kSuccess);
  InterfacePtr<ICommand> evaluate(CmdUtils::CreateCommand(kZelcorEvaluateFormulaCmdBoss));
  // The item is the formula's UID, as returned by the conversion, not the table or the cell.
  evaluate->SetItemList(UIDList(UIDRef(db, formula)));
  ASSERT_EQ(CmdUtils::ProcessCommand(evaluate), kSuccess);
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "31.00");
}

TEST_F(ZelcorLiveUpdatesTest, ShowFormulasRewritesEveryFormulaOfTheDocument) {
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "4"), kSuccess);
  ASSERT_NE(Formula(table, GridAddress(0, 1), "=A1*2"), kInvalidUID);
  ASSERT_NE(Formula(table, GridAddress(1, 1), "=B1+A1"), kInvalidUID);

  ASSERT_EQ(ShowFormulas(kTrue), kSuccess);
  EXPECT_EQ(InterfacePtr<IBoolData>(workspace, IID_IZELCORSHOWFORMULAS)->Get(), kTrue);
  // While formulas are shown, the cells display their source text in place of the results 8 and
  // 12.
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "=A1*2");
  EXPECT_EQ(Shown(table, GridAddress(1, 1)), "=B1+A1");

  // A result out of date while shown as formulas is brought up to date when hidden again.
  SetLiveUpdates(kFalse);
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "5"), kSuccess);
  ASSERT_EQ(ShowFormulas(kFalse), kSuccess);
  // B1 becomes 5 * 2 = 10 and B2 becomes 10 + 5 = 15. B2 would show 13 if it were computed from
  // the old B1 of 8.
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "10.00");
  EXPECT_EQ(Shown(table, GridAddress(1, 1)), "15.00");
  ASSERT_EQ(ShowFormulas(kFalse), kSuccess) << "the same value again is no failure";
}

TEST_F(ZelcorLiveUpdatesTest, ShowFormulasWithoutFormulasOrOnTheApplicationOnlySetsTheValue) {
  // The end of this test changes the application's own setting, which would otherwise carry over
  // into later tests.
  zelcortest::AppSettingsGuard guard;
  const int32 steps = db->GetUndoStepCount();
  ASSERT_EQ(ShowFormulas(kTrue), kSuccess);
  EXPECT_EQ(InterfacePtr<IBoolData>(workspace, IID_IZELCORSHOWFORMULAS)->Get(), kTrue);
  // With no formula to rewrite, the change costs a single undo step.
  EXPECT_EQ(db->GetUndoStepCount(), steps + 1);

  ASSERT_EQ(Edit(table, GridAddress(0, 0), "1"), kSuccess);
  ASSERT_NE(Formula(table, GridAddress(0, 1), "=A1+1"), kInvalidUID);
  // A formula made while formulas are shown appears as its source text at once.
  ASSERT_EQ(Shown(table, GridAddress(0, 1)), "=A1+1");
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZelcorShowFormulasCmdBoss));
  InterfacePtr<IBoolData>(command, IID_IBOOLDATA)->Set(kFalse);
  // The target workspace is the only difference from the ShowFormulas helper: the application's in
  // place of the document's.
  command->SetItemList(UIDList(AppWorkspace()));
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  EXPECT_EQ(InterfacePtr<IBoolData>(AppWorkspace(), IID_IZELCORSHOWFORMULAS)->Get(), kFalse);
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "=A1+1") << "the document keeps its own setting";
}

TEST_F(ZelcorLiveUpdatesTest, ARangeListEvaluatesTheReadersOfEachRangeAtOnce) {
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "1"), kSuccess);
  ASSERT_EQ(Edit(table, GridAddress(1, 0), "2"), kSuccess);
  ASSERT_NE(Formula(table, GridAddress(0, 1), "=A1"), kInvalidUID);
  ASSERT_NE(Formula(table, GridAddress(1, 1), "=A2"), kInvalidUID);
  // The edits have to change the cell text without refreshing the readers, so that only the
  // notification sent by hand can bring in 6 and 7. Switching live updates back on evaluates
  // nothing by itself.
  SetLiveUpdates(kFalse);
  ASSERT_EQ(Edit(table, GridAddress(0, 0), "6"), kSuccess);
  ASSERT_EQ(Edit(table, GridAddress(1, 0), "7"), kSuccess);
  SetLiveUpdates(kTrue);

  CmdUtils::SequenceContext sequence;  // the queue does not run meanwhile: the work is done at once
  std::vector<RangeData> ranges;
  StorySubject()->Change(kInvalidClass, IID_ITEXTRANGELIST, &ranges);
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "1.00") << "an empty list does nothing";
  // The first range covers one character of A1 and the second is empty at the start of A2. Both
  // must count, so an empty range still names the cell it lies in.
  ranges = {RangeData(CellStart(table, GridAddress(0, 0)), CellStart(table, GridAddress(0, 0)) + 1),
            RangeData(CellStart(table, GridAddress(1, 0)), CellStart(table, GridAddress(1, 0)))};
  StorySubject()->Change(kInvalidClass, IID_ITEXTRANGELIST, &ranges);
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "6.00");
  EXPECT_EQ(Shown(table, GridAddress(1, 1)), "7.00");
}

}  // namespace
