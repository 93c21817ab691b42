/*
 * Follows formulas from cell text through conversion, update, deletion and reopening, and checks
 * the dependency lists and the formula list on the way. Convert puts text in a cell, runs the
 * convert command over it and returns the formula made; the tests then look at the lists of the
 * cells and names that the formula reads. A change is passed on by UpdateDependents on the changed
 * cell's list: 1 queues an evaluation command, 0 writes the results before it returns. Commands
 * left by earlier steps must be run or dropped before a test looks at the effect of its own call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/commands/IRangeData.h"
#include "host/commands/RangeData.h"
#include "src/celltext/IZelcorFormulaTextThread.h"
#include "tests/contexts/ZelcorDependencyTestSupport.h"

namespace {

using zelcortest::QueuedCommand;
using zelcortest::TakeQueuedCommands;

// Formulas made from cell text by the convert command, as a user makes them: registered in the lists of
// what they read and listed in the document's formula list.
class ZelcorDependencyLifecycleTest : public zelcortest::DependencyFixture {
 protected:
  void SetUp() override {
    DependencyFixture::SetUp();
    // Results are written by the number-format attributes, which a document has from its workspace.
    InterfacePtr<ICommand> defaults(CmdUtils::CreateCommand(kZelcorSetupDefaultAttributesCmdBoss));
    ASSERT_TRUE(defaults);
    defaults->SetItemList(UIDList(document->GetDocWorkSpace()));
    ASSERT_EQ(CmdUtils::ProcessCommand(defaults), kSuccess);
  }
  // Returns kInvalidUID if the command cannot be made, fails, or ends with anything but one item,
  // so callers check the result before they use it.
  UID Convert(UID inTable, GridAddress cell, const char* text) {
    SetCell(inTable, cell.row, cell.col, text);
    InterfacePtr<ITextStoryThread> thread(Cell(inTable, cell), IID_ITEXTSTORYTHREAD);
    InterfacePtr<ICommand> convert(CmdUtils::CreateCommand(kZelcorConvertTextToFormulaCmdBoss));
    if (!convert) return kInvalidUID;
    // The range is taken after SetCell, because the new text decides where the cell's text ends.
    InterfacePtr<IRangeData>(convert, IID_IRANGEDATA)->Set(RangeData(thread->GetTextStart(), thread->GetTextEnd()));
    convert->SetItemList(UIDList(UIDRef(db, story)));
    if (CmdUtils::ProcessCommand(convert) != kSuccess) return kInvalidUID;
    // The item list goes in holding the story and comes out holding the formulas made, so it is
    // read only after the command has run.
    const UIDList* made = convert->GetItemList();
    return made != nullptr && made->Length() == 1 ? made->At(0) : kInvalidUID;
  }
  std::vector<UID> Listed() { return FormulaList()->GetFormulaList().GetUIDs(); }
};

TEST_F(ZelcorDependencyLifecycleTest, AnEditedCellQueuesExactlyItsReaders) {
  SetCell(0, 0, "5");
  const UID b1 = Convert(table, GridAddress(0, 1), "=A1*2");
  const UID b2 = Convert(table, GridAddress(1, 1), "=C1+1");
  const UID b3 = Convert(table, GridAddress(2, 1), "=SUM(A1:A2)");
  ASSERT_NE(b1, kInvalidUID);
  ASSERT_NE(b2, kInvalidUID);
  ASSERT_NE(b3, kInvalidUID);
  EXPECT_EQ(Listed(), (std::vector<UID>{b1, b2, b3}));
  CmdUtils::ProcessScheduledCmds();
  // With the queue emptied, whatever is found below can only come from the UpdateDependents call.
  CmdUtils::ClearScheduledCmds();

  CellList(table, 0, 0)->UpdateDependents(1);
  const std::vector<QueuedCommand> queued = TakeQueuedCommands();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].commandClass, kZelcorEvaluateFormulaCmdBoss);
  EXPECT_EQ(queued[0].priority, 0);
  // b1 names A1 and b3 covers it with A1:A2, while b2 reads only C1. Both readers share one
  // command, in the order they were converted.
  EXPECT_EQ(queued[0].items, (std::vector<UID>{b1, b3}));
}

TEST_F(ZelcorDependencyLifecycleTest, EvaluatingAtOnceWritesTheNewResultsUnderTheGuard) {
  SetCell(0, 0, "5");
  const UID b1 = Convert(table, GridAddress(0, 1), "=A1*2");
  ASSERT_NE(b1, kInvalidUID);
  CmdUtils::ProcessScheduledCmds();
  InterfacePtr<IZelcorFormulaTextThread> span(db, b1, IID_IZELCORFORMULATEXTTHREAD);
  ASSERT_TRUE(span);
  // Position 0 means that the text starts with 5*2 = 10; anything after those digits is accepted.
  EXPECT_EQ(span->GetString().GetUTF8String().find("10"), 0u) << span->GetString().GetUTF8String();

  // The cell's text changes without the host telling anyone; its list brings the reader up to date.
  InterfacePtr<ITextStoryThread> a1(Cell(table, GridAddress(0, 0)), IID_ITEXTSTORYTHREAD);
  // The 2 goes in front of the 5, so the cell reads 25 and the formula must give 50.
  ASSERT_EQ(Insert(a1->GetTextStart(), "2"), kSuccess);
  // Dropping queued commands makes sure the new result is the work of the call below and not of an
  // evaluation queued earlier.
  CmdUtils::ClearScheduledCmds();
  CellList(table, 0, 0)->UpdateDependents(0);
  EXPECT_EQ(span->GetString().GetUTF8String().find("50"), 0u) << span->GetString().GetUTF8String();
  EXPECT_FALSE(Mutex(CellList(table, 0, 0))->Get());
}

TEST_F(ZelcorDependencyLifecycleTest, DeletingAFormulaTakesItOutAndTheRestSurviveSaveAndOpen) {
  const UID name = AddNamedFormula(table, "Rate", "C1");
  const UID b1 = Convert(table, GridAddress(0, 1), "=A1*Rate");
  const UID b2 = Convert(table, GridAddress(1, 1), "=A1+1");
  ASSERT_NE(b1, kInvalidUID);
  ASSERT_NE(b2, kInvalidUID);
  EXPECT_EQ(Entries(CellList(table, 0, 0)), (std::vector<UID>{b1, b2}));
  EXPECT_EQ(Entries(NameList(name)), (std::vector<UID>{b1}));
  // C1 lists the name and not b1: a change of C1 reaches b1 by way of the list of Rate.
  EXPECT_EQ(Entries(CellList(table, 0, 2)), (std::vector<UID>{name}));

  InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kZelcorDeleteFormulaCmdBoss));
  ASSERT_TRUE(remove);
  remove->SetItemList(UIDList(UIDRef(db, b1)));
  ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
  EXPECT_EQ(Listed(), (std::vector<UID>{b2}));
  EXPECT_EQ(Entries(CellList(table, 0, 0)), (std::vector<UID>{b2}));
  // b1 was the only reader of Rate, so its deletion must empty this list as well as shorten that
  // of A1.
  EXPECT_TRUE(NameList(name)->GetDependencyCount() == 0);

  // This replaces document and db, so interfaces are fetched anew below, while the UIDs still
  // identify the same objects.
  SaveAndReopen("zelcor_dependency_lifecycle.doc");
  EXPECT_EQ(Listed(), (std::vector<UID>{b2}));
  EXPECT_EQ(FormulaList()->GetContextFormulaList(table).GetUIDs(), (std::vector<UID>{b2}));
  EXPECT_EQ(Entries(CellList(table, 0, 0)), (std::vector<UID>{b2}));
  InterfacePtr<IZelcorFormula> formula(db, b2, IID_IZELCORFORMULA);
  ASSERT_TRUE(formula);
  // The formula's own string leaves out the equals sign that was typed in the cell.
  EXPECT_EQ(formula->GetString().GetUTF8String(), "A1+1");
}

}  // namespace
