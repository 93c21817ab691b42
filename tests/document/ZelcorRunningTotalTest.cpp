/*
 * Measures how the evaluation queue copes with a long chain of formulas. A sheet of 300 rows is
 * built in which each running total reads the one above, then the first number is edited so that
 * the change has to travel to the last row. The idle command cap is lowered for that edit, and the
 * host's count of cap hits tells whether the chain took more commands than allowed. Both durations
 * are recorded as test properties and not compared with a limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "host/commands/IRangeData.h"
#include "host/commands/RangeData.h"
#include "src/contexts/IZelcorContext.h"
#include "src/contexts/IZelcorContextMgr.h"
#include "tests/document/ZelcorStoryObserverFixture.h"

namespace {

// A running total down column B: B1 reads A1, every later B adds its A to the B above.
class ZelcorRunningTotalTest : public zelcortest::StoryObserverFixture {
 protected:
  // Long enough that work growing faster than the row count runs into the cap.
  static constexpr int32 kRows = 300;

  void SetUp() override {
    StoryObserverFixture::SetUp();
    // Must run before the formulas are made: the expected results carry two decimals, such as
    // "11.00".
    InterfacePtr<ICommand> defaults(CmdUtils::CreateCommand(kZelcorSetupDefaultAttributesCmdBoss));
    defaults->SetItemList(UIDList(workspace));
    ASSERT_EQ(CmdUtils::ProcessCommand(defaults), kSuccess);
  }
  TextIndex Start(UID inTable, GridAddress cell) const { return CellStart(inTable, cell); }
  std::string Shown(UID inTable, GridAddress cell) const {
    InterfacePtr<ITextStoryThread> thread(Cell(inTable, cell), IID_ITEXTSTORYTHREAD);
    const WideString text = Model()->GetText(thread->GetTextStart(), thread->GetTextEnd() - thread->GetTextStart());
    std::string shown;
    for (int32 i = 0; i < text.CharCount(); ++i) {
      // Leaves out the U+FEFF markers around a formula. The cast to char keeps one byte per
      // character, which is enough for the digits and points compared here.
      const uint32 c = text.GetChar(i).GetValue();
      if (c != 0xFEFF) shown += static_cast<char>(c);
    }
    return shown;
  }
  // Builds from the top down, so the cells a formula reads are filled before it is converted.
  // Returns kInvalidUID at the first command that fails.
  UID BuildRunningTotal(int32 rows) {
    const UID sheet = NewTable(rows, 2);
    if (sheet == kInvalidUID) return sheet;
    InterfacePtr<IZelcorContext>(db, sheet, IID_IZELCORCONTEXT)->SetName(PMString("Sheet"));
    InterfacePtr<IZelcorContextMgr>(db, kRootUID, IID_IZELCORCONTEXTMGR)->RegisterContext(sheet);
    for (int32 row = 0; row < rows; ++row) {
      const std::string number = std::to_string(row + 1);
      // Cell names count from 1 and rows from 0: row 0 gives "=A1", row 1 gives "=B1+A2" and row
      // 299 gives "=B299+A300".
      const std::string formula = row == 0 ? "=A1" : "=B" + std::to_string(row) + "+A" + std::to_string(row + 1);
      // A length of 0 inserts into the new, still empty cell.
      if (Replace(Start(sheet, GridAddress(row, 0)), 0, number.c_str()) != kSuccess) return kInvalidUID;
      if (Replace(Start(sheet, GridAddress(row, 1)), 0, formula.c_str()) != kSuccess) return kInvalidUID;
      // Fetched after the formula text is in place, so that the range handed to the conversion
      // spans all of it.
      InterfacePtr<ITextStoryThread> thread(Cell(sheet, GridAddress(row, 1)), IID_ITEXTSTORYTHREAD);
      InterfacePtr<ICommand> convert(CmdUtils::CreateCommand(kZelcorConvertTextToFormulaCmdBoss));
      InterfacePtr<IRangeData>(convert, IID_IRANGEDATA)->Set(RangeData(thread->GetTextStart(), thread->GetTextEnd()));
      convert->SetItemList(UIDList(UIDRef(db, story)));
      if (CmdUtils::ProcessCommand(convert) != kSuccess) return kInvalidUID;
    }
    return sheet;
  }
};

// Each level of the chain costs one queued evaluation: with the idle cap just above the chain's length,
// the whole total settles in one idle run. Formatting the new result must not queue the level again.
TEST_F(ZelcorRunningTotalTest, EditingTheFirstNumberSettlesTheWholeTotalInLinearWork) {
  const auto built = std::chrono::steady_clock::now();
  const UID sheet = BuildRunningTotal(kRows);
  ASSERT_NE(sheet, kInvalidUID);
  // The sum of 1 to 300 is 300 * 301 / 2 = 45150.
  const std::string total = std::to_string(kRows * (kRows + 1) / 2);
  ASSERT_EQ(Shown(sheet, GridAddress(kRows - 1, 1)), total + ".00");
  const double buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();

  const int32 cap = CmdUtils::GetIdleCommandCap();
  // The hit count keeps running across tests, so only its change during the edit means anything.
  const int32 hits = CmdUtils::GetIdleCapHitCount();
  // 305 commands for 300 levels: one evaluation a level fits with five to spare, two a level would
  // not.
  CmdUtils::SetIdleCommandCap(kRows + 5);
  const auto edited = std::chrono::steady_clock::now();
  InterfacePtr<ITextStoryThread> first(Cell(sheet, GridAddress(0, 0)), IID_ITEXTSTORYTHREAD);
  const ErrorCode edit = Replace(first->GetTextStart(), first->GetTextEnd() - first->GetTextStart(), "11");
  const double settleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - edited).count();
  // Restored before the first assertion, since a failing ASSERT leaves the test at once and the
  // low cap would stay in force for later tests.
  CmdUtils::SetIdleCommandCap(cap);
  ASSERT_EQ(edit, kSuccess);
  EXPECT_EQ(CmdUtils::GetIdleCapHitCount(), hits) << "the chain needed more than one command a level";
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 0);
  EXPECT_EQ(Shown(sheet, GridAddress(0, 1)), "11.00");
  // The first number rises from 1 to 11, so each total below it grows by 10 and the last becomes
  // 45160.
  EXPECT_EQ(Shown(sheet, GridAddress(kRows - 1, 1)), std::to_string(kRows * (kRows + 1) / 2 + 10) + ".00");
  RecordProperty("build_seconds", std::to_string(buildSeconds));
  RecordProperty("settle_seconds", std::to_string(settleSeconds));
}

}  // namespace
