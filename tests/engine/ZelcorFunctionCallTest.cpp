/*
 * Evaluates function calls and compares the described result, to check how a range turns into
 * single arguments, when the number of arguments is judged and which error becomes the result. The
 * fixture fills the first three columns of table T, and the cases read them by address. Two tests
 * add tables of their own, for ranges that reach into another table and for named formulas that
 * stand in for cells.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/ZelcorEvaluationFixture.h"

namespace {

using zelcor_test::EvaluationFixture;

class ZelcorFunctionCallTest : public EvaluationFixture {
 protected:
  void SetUp() override {
    EvaluationFixture::SetUp();
    // Letters show the order in which cells are read, so A1:B2 gives abde, row by row; the digits
    // in the third row give SUM something to add.
    const char* cells[3][3] = {{"a", "b", "c"}, {"d", "e", "f"}, {"1", "2", "3"}};
    for (int32 row = 0; row < 3; ++row) {
      for (int32 col = 0; col < 3; ++col) SetCell(row, col, cells[row][col]);
    }
  }
};

TEST_F(ZelcorFunctionCallTest, RangesGiveOneArgumentPerCellInReadingOrder) {
  Check({
      {"a row", "=CONCATENATE(A1:C1)", "string abc"},
      {"a block and a cell", "=CONCATENATE(A1:B2,C1)", "string abdec"},
      {"a cell and a block", "=CONCATENATE(C1,A1:B2)", "string cabde"},
      {"corners in either order", "=CONCATENATE(B2:A1)", "string abde"},
      {"sum of a column", "=SUM(A3:C3)", "number 6"},
      {"no arguments", "=PI()*0", "number 0"},
  });
}

TEST_F(ZelcorFunctionCallTest, ArityIsCountedAfterRangeExpansion) {
  // LEN gets one written argument but two values, and the count of values decides. The last case
  // has 12 written arguments and 18 values: three times 1+2+3 is 18, and 1 to 9 add 45, which
  // makes 63.
  Check({
      {"one written argument, two values", "=LEN(A1:B1)", "error 0x14F622 Too many arguments for LEN"},
      {"too few", "=MOD(5)", "error 0x14F621 Too few arguments for MOD"},
      {"no upper bound", "=SUM(A3:C3,A3:C3,A3:C3,1,2,3,4,5,6,7,8,9)", "number 63"},
  });
}

TEST_F(ZelcorFunctionCallTest, TheFirstErrorIsTheResultAndTheFunctionIsNotCalled) {
  // A2 and A3 exist, so the range fails at A4, the first row past the table.
  Check({
      {"an undefined name", "=LEN(Foo)", "error 0x14F61E Cannot find the name Foo in T"},
      {"a range past the table", "=SUM(A2:A5)", "error 0x14F61F Cannot find the cell A4 in T"},
      {"an error operand is the result, not the arity error", "=LEN(1/0,2)", "error 0x14F625 Division by zero"},
      {"the function's own error", "=MOD(1,0)", "error 0x14F625 Division by zero"},
  });
}

TEST_F(ZelcorFunctionCallTest, AWholeSheetRangeEndsAtTheFirstCellOutsideTheTable) {
  // Placed in another table, so that the range does not hold the formula's own cell.
  const UID place = AddTable("Place", 1, 1);
  // The range is read along the first row before the second, so the first cell missed is E1, right
  // of T's four columns, and not A4 below them.
  std::unique_ptr<ZelcorTerm> value = Evaluate("=SUM(T.A1:XFC16384)", place, GridAddress(0, 0));
  EXPECT_EQ(zelcor_test::DescribeValue(value.get()), "error 0x14F61F Cannot find the cell T.E1 in T");
}

TEST_F(ZelcorFunctionCallTest, ARangeCellGivesWayToANamedFormulaOfItsAddress) {
  // Each case has a table of its own, cells 1, 2, 3 in its first row; a global name stays, so it comes last.
  struct Case {
    const char* description;
    UID nameContext;  // kInvalidUID: the case's table
    const char* name;
    const char* text;
    const char* formula;
    const char* expected;
  };
  const UID data = AddTable("Data", 1, 2);
  SetCell(data, 0, 0, "4");
  SetCell(data, 0, 1, "5");
  // The cells alone add up to 6. A name takes the place of its cell only, so B1 as 10 gives 1+10+3
  // = 14. The name B1 added to Data also stays for the cases after it, so a later sum over Data
  // would give 54, not 9.
  const Case cases[] = {
      {"no name at all", kInvalidUID, nullptr, nullptr, "=SUM(A1:C1)", "number 6"},
      {"a name of the table", kInvalidUID, "B1", "=10", "=SUM(A1:C1)", "number 14"},
      {"letter case aside", kInvalidUID, "c1", "=100", "=SUM(A1:C1)", "number 103"},
      {"a name whose value is an error", kInvalidUID, "A1", "=1/0", "=SUM(A1:C1)", "number 6"},
      {"a name of no cell in the range", kInvalidUID, "D1", "=10", "=SUM(A1:C1)", "number 6"},
      {"a text name", kInvalidUID, "A1", "=\"x\"", "=CONCATENATE(A1:C1)", "string x23"},
      {"another table's cells", kInvalidUID, nullptr, nullptr, "=SUM(Data.A1:B1)", "number 9"},
      {"a name of the formula's table is not one of the other's", kInvalidUID, "A1", "=10", "=SUM(Data.A1:B1)",
       "number 9"},
      {"a name of the other table", data, "B1", "=50", "=SUM(Data.A1:B1)", "number 54"},
      {"a global name", kRootUID, "B1", "=1000", "=SUM(A1:C1)", "number 1004"},
  };
  int32 index = 0;
  for (const Case& c : cases) {
    const std::string tableName = "R" + std::to_string(index++);
    // A fresh table keeps the names of one case out of the next. The second row is there for the
    // formula, which sits in A2, below the cells it sums.
    const UID own = AddTable(tableName.c_str(), 2, 3);
    for (int32 col = 0; col < 3; ++col) SetCell(own, 0, col, std::to_string(col + 1).c_str());
    // The case's table exists only from here on, so kInvalidUID in the list is swapped for its UID
    // now.
    if (c.name != nullptr) AddNamedFormula(c.nameContext == kInvalidUID ? own : c.nameContext, c.name, c.text);
    std::unique_ptr<ZelcorTerm> value = Evaluate(c.formula, own, GridAddress(1, 0));
    EXPECT_EQ(zelcor_test::DescribeValue(value.get()), c.expected) << c.description;
  }
}

}  // namespace
