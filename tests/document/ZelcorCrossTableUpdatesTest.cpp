/*
 * Checks that a formula in one table follows edits to the cells it reads in another. Each test
 * fills cells of the second table, enters a formula in Main, and compares the text shown before
 * and after further edits. The dependency lists of single cells show which of them the formula is
 * registered with.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/commands/IRangeData.h"
#include "host/commands/RangeData.h"
#include "src/contexts/IZelcorContext.h"
#include "src/contexts/IZelcorContextMgr.h"
#include "src/contexts/IZelcorDependencyList.h"
#include "src/engine/IZelcorFormula.h"
#include "tests/document/ZelcorStoryObserverFixture.h"

namespace {

using zelcortest::FormulaCellFixture;

// A formula of table Main that reads cells of other tables, typed and converted as the command-line host
// does it; editing the cells it reads must bring its result up to date.
class ZelcorCrossTableUpdatesTest : public FormulaCellFixture {
 protected:
  const char* TableName() const override { return "Main"; }

  void SetUp() override {
    FormulaCellFixture::SetUp();
    other = NewTable(4, 2);
    ASSERT_NE(other, kInvalidUID);
    Name(other, "Other");
  }

  // The list belongs to the cell being read and holds the formulas that read it, not the formulas
  // inside that cell.
  InterfacePtr<IZelcorDependencyList> Readers(UID inTable, GridAddress cell) const {
    return InterfacePtr<IZelcorDependencyList>(Cell(inTable, cell), IID_IZELCORDEPENDENCYLIST);
  }

  UID other = kInvalidUID;
};

TEST_F(ZelcorCrossTableUpdatesTest, EditingACellOfAnotherTableReEvaluatesItsReader) {
  ASSERT_EQ(Edit(other, GridAddress(0, 0), "5"), kSuccess);
  const UID reader = Formula(table, GridAddress(0, 0), "=Other.A1+1");
  ASSERT_NE(reader, kInvalidUID);
  EXPECT_EQ(Shown(table, GridAddress(0, 0)), "6.00");
  EXPECT_TRUE(Readers(other, GridAddress(0, 0))->HasDependency(reader));
  // The reader sits in Main's A1 and reads A1 of the other table, so resolving the reference in
  // the wrong table would show up here.
  EXPECT_FALSE(Readers(table, GridAddress(0, 0))->HasDependency(reader)) << "its own cell A1 is not read";

  ASSERT_EQ(Edit(other, GridAddress(0, 0), "7"), kSuccess);
  EXPECT_EQ(Shown(table, GridAddress(0, 0)), "8.00");
  // The new result must be there without any command left waiting in the schedule.
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 0);
}

TEST_F(ZelcorCrossTableUpdatesTest, AQualifiedRangeFollowsEachOfItsCellsAndOnlyThose) {
  for (int32 row = 0; row < 4; ++row) ASSERT_EQ(Edit(other, GridAddress(row, 1), "1"), kSuccess);
  // Main's own B2 gets a value that would stand out in the sum if the range were resolved in the
  // formula's own table.
  ASSERT_EQ(Edit(table, GridAddress(1, 1), "100"), kSuccess);
  const UID reader = Formula(table, GridAddress(0, 1), "=SUM('Other'!B2:B4)");
  ASSERT_NE(reader, kInvalidUID);
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "3.00");

  // Changes the last cell of the range, then the first: 1+1+10 gives 12, and 4+1+10 gives 15.
  ASSERT_EQ(Edit(other, GridAddress(3, 1), "10"), kSuccess);
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "12.00");
  ASSERT_EQ(Edit(other, GridAddress(1, 1), "4"), kSuccess);
  EXPECT_EQ(Shown(table, GridAddress(0, 1)), "15.00");
  EXPECT_FALSE(Readers(other, GridAddress(0, 1))->HasDependency(reader)) << "B1 lies outside the range";
  EXPECT_FALSE(Readers(table, GridAddress(1, 1))->HasDependency(reader)) << "Main's own B2 is not read";
}

}  // namespace
