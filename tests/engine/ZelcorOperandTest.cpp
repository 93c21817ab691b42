/*
 * Evaluates formulas whose operands are addresses and names, and checks where each is looked up:
 * in the formula's table, in the global context or in the table a qualifier names. Value works in
 * table T and GlobalValue in the global context, as the error messages show. Each test sets the
 * cells and names it needs before it evaluates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ZelcorEvaluationFixture.h"

namespace {

using zelcor_test::EvaluationFixture;

class ZelcorOperandTest : public EvaluationFixture {};

TEST_F(ZelcorOperandTest, AddressesReadTheCellsOfTheirTable) {
  SetCell(0, 0, "12");
  SetCell(1, 1, "x");
  EXPECT_EQ(Value("=A1"), "string 12");
  EXPECT_EQ(Value("=B2"), "string x");
  EXPECT_EQ(Value("=C3"), "string ") << "an empty cell is the empty string, not 0";
  EXPECT_EQ(Value("=A99"), "error 0x14F61F Cannot find the cell A99 in T");
  EXPECT_EQ(Value("=E1"), "error 0x14F61F Cannot find the cell E1 in T");
  EXPECT_EQ(GlobalValue("=A1"), "error 0x14F61F Cannot find the cell A1 in Document")
      << "the global context holds no cells";
}

TEST_F(ZelcorOperandTest, NamesAreFoundInTheirTableFirstThenGlobally) {
  const UID other = AddTable("Other", 2, 2);
  // Rate has a different value in each place, 2 globally and 3 in T, so the result tells which one
  // was found.
  AddNamedFormula(kRootUID, "Rate", "=2");
  AddNamedFormula(table, "Rate", "=3");
  AddNamedFormula(kRootUID, "Only", "=\"global\"");
  AddNamedFormula(other, "Hidden", "=5");
  EXPECT_EQ(Value("=Rate"), "number 3") << "the table's own name wins";
  EXPECT_EQ(Value("=rate*2"), "number 6") << "names ignore letter case";
  EXPECT_EQ(GlobalValue("=Rate"), "number 2");
  EXPECT_EQ(Value("=Only"), "string global");
  EXPECT_EQ(Value("=Foo"), "error 0x14F61E Cannot find the name Foo in T");
  EXPECT_EQ(Value("=Hidden"), "error 0x14F61E Cannot find the name Hidden in T");
  EXPECT_EQ(Value("=Other.Hidden"), "number 5");
  EXPECT_EQ(Value("=Other.Only"), "error 0x14F61E Cannot find the name Only in Other")
      << "a qualified name is looked up in that table only";
}

TEST_F(ZelcorOperandTest, ANamedFormulaWinsOverTheCellOfItsName) {
  SetCell(2, 1, "cell");
  AddNamedFormula(table, "B3", "=\"name\"");
  EXPECT_EQ(Value("=B3"), "string name");
  // Here the name gives an error and the cell has a text, so the result must be the text and not
  // the division error.
  AddNamedFormula(table, "A1", "=1/0");
  SetCell(0, 0, "cell A1");
  EXPECT_EQ(Value("=A1"), "string cell A1") << "a name whose value is an error gives way to the cell";
}

TEST_F(ZelcorOperandTest, AFormulaWithoutTermsHasNoValue) {
  // No text has been set yet, so there are no terms, and the result is a null pointer instead of
  // an error term.
  InterfacePtr<IZelcorFormula> formula(
      static_cast<IZelcorFormula*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULA)));
  EXPECT_EQ(formula->EvaluateToTerm(), nullptr);
  ASSERT_EQ(formula->SetString(WideString("=4"), nullptr, nullptr), kSuccess);
  // The returned term belongs to the caller, hence the unique_ptr.
  std::unique_ptr<ZelcorTerm> value(formula->EvaluateToTerm());
  EXPECT_EQ(zelcor_test::DescribeValue(value.get()), "number 4");
  EXPECT_NE(value.get(), formula->GetNthTerm(0)) << "the value is a copy";
}

// The array leaves 1, 2 and 3 on the operand stack, and the last one pushed is the result.
TEST_F(ZelcorOperandTest, SeveralValuesLeaveTheTopOne) { EXPECT_EQ(Value("={1;2;3}"), "number 3"); }

}  // namespace
