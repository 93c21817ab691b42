/*
 * Evaluates formulas built from operators and checks arithmetic, comparison, concatenation, ranges
 * and table qualifiers, with the errors they can give. Most tests pass a list of cases to Check,
 * which compares the described value, its kind followed by its content. One test evaluates each
 * formula twice on the same object, to show that evaluation leaves the terms alone. The last one
 * calls EvaluateOperator directly on an operand stack built by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/engine/IZelcorFormulaValidator.h"
#include "tests/engine/ZelcorEvaluationFixture.h"

namespace {

using zelcor_test::EvaluationFixture;

class ZelcorOperatorTest : public EvaluationFixture {
 protected:
  void SetUp() override {
    EvaluationFixture::SetUp();
    // 10 and 9 sort differently as numbers and as texts, so A1>B1 tells which comparison was used.
    // C1 has no digits and serves as the text that is no number.
    SetCell(0, 0, "10");
    SetCell(0, 1, "9");
    SetCell(0, 2, "apple");
    SetCell(1, 0, "1");
    SetCell(1, 1, "2");
  }
};

TEST_F(ZelcorOperatorTest, ArithmeticUsesTheToleranceForDivisors) {
  // The tolerance lies between the two small divisors: 1e-9 counts as zero, while 2e-8 does not,
  // so 4e-8 / 2e-8 gives 2.
  Check({
      {"sum", "=1+2", "number 3"},
      {"power", "=2^10", "number 1024"},
      {"precedence", "=2+3*4", "number 14"},
      {"division by zero", "=1/0", "error 0x14F625 Division by zero"},
      {"divisor below the tolerance", "=1/0.000000001", "error 0x14F625 Division by zero"},
      {"small but not zero", "=0.00000004/0.00000002", "number 2"},
      {"percent", "=50%", "number 0.5"},
      {"negation of zero is negative zero", "=-0", "number -0"},
      {"text that is no number counts as 0", "=C1+1", "number 1"},
      {"cells that read as numbers", "=A1*B1", "number 90"},
      {"negative base with fraction gives NaN, not an error", "=(-8)^0.5", "number -nan"},
  });
}

TEST_F(ZelcorOperatorTest, ComparisonsUseTheToleranceAndFallBackToText) {
  // A difference of 1e-9 counts as equal, which makes < false and <= true, while 1e-7 is a real
  // difference. When one side is no number, both are compared as texts: 5 sorts before abc, so
  // 5>"abc" is 0. The text 10x reads as 10, so "9"<"10x" compares 9 with 10.
  Check({
      {"equal within tolerance", "=1=1.000000001", "number 1"},
      {"not less within tolerance", "=1<1.000000001", "number 0"},
      {"less or equal", "=1<=1.000000001", "number 1"},
      {"greater or equal", "=1>=1.000000001", "number 1"},
      {"less beyond tolerance", "=1<1.0000001", "number 1"},
      {"not equal", "=1<>2", "number 1"},
      {"cells compare as numbers", "=A1>B1", "number 1"},
      {"texts compare as texts", "=C1=\"apple\"", "number 1"},
      {"a number and a text compare as texts", "=5>\"abc\"", "number 0"},
      {"texts that read as numbers compare as numbers", "=\"9\"<\"10x\"", "number 1"},
  });
}

TEST_F(ZelcorOperatorTest, ConcatenationGivesAString) {
  // Numbers are joined in their result form of seven digits, so 1/3 becomes 0.3333333. Joining 1
  // and 2 gives the text 12, not a number.
  Check({
      {"numbers", "=1&2", "string 12"},
      {"seven digits", "=1/3&\"\"", "string 0.3333333"},
      {"cells", "=A2&B2", "string 12"},
      {"prefix plus keeps a text", "=+\"x\"", "string x"},
  });
  std::unique_ptr<ZelcorTerm> joined = Evaluate("=1&2", table, GridAddress(2, 3));
  ASSERT_EQ(joined->GetType(), ZelcorTerm::kString);
}

TEST_F(ZelcorOperatorTest, ErrorsTravelUpwardsLeftFirst) {
  // In 1/0+Foo both sides would fail, and the message shows that the division's error is the one
  // kept.
  Check({
      {"left error wins", "=Foo+Bar", "error 0x14F61E Cannot find the name Foo in T"},
      {"right error", "=1+Bar", "error 0x14F61E Cannot find the name Bar in T"},
      {"unary", "=-Foo", "error 0x14F61E Cannot find the name Foo in T"},
      {"the rest is not evaluated", "=1/0+Foo", "error 0x14F625 Division by zero"},
  });
}

TEST_F(ZelcorOperatorTest, RangeAndContextOperatorsCheckTheirOperands) {
  const UID other = AddTable("Other", 2, 2);
  SetCell(other, 0, 0, "7");
  SetCell(other, 1, 1, "8");
  // Outside a function a range gives its top left cell whatever the order of its corners, so B2:A1
  // gives the 10 in A1. The qualifier in Other.A1:B2 holds for B2 too, while corners qualified
  // with two different tables are refused.
  Check({
      {"unknown context", "='Nowhere'.A1", "error 0x14F628 There is no table named Nowhere"},
      {"unknown context by name", "=Nowhere!A1", "error 0x14F628 There is no table named Nowhere"},
      {"range from a number", "=5:A1", "error 0x14F627 5 is not a cell address"},
      {"range to a number", "=A1:5", "error 0x14F627 5 is not a cell address"},
      {"qualified cell", "=Other.A1+1", "number 8"},
      {"quoted qualifier", "='Other'!B2", "string 8"},
      {"range gives its first cell", "=B2:A1", "string 10"},
      {"qualified range", "=Other.A1:B2", "string 7"},
      {"context with a number on the right", "=Other.5", "error 0x14F616 The operator cannot be applied"},
      {"corners in two tables", "=(T.A1):(Other.B2)", "error 0x14F616 The operator cannot be applied"},
  });
}

TEST_F(ZelcorOperatorTest, OperandsReadInPlaceLeaveTheFormulaAsItWas) {
  // Literals and references are read from the formula's own terms and results reuse what the stack
  // owns: a second evaluation gives the same value and the formula prints as before.
  const std::vector<Case> cases = {
      {"literal", "=5", "number 5"},
      {"text literal", "=\"x\"", "string x"},
      {"cell", "=A1", "string 10"},
      {"negated cell", "=-A1", "number -10"},
      {"negated literal", "=-5", "number -5"},
      {"percent of a cell", "=A1%", "number 0.1"},
      {"plus keeps a cell's text", "=+C1", "string apple"},
      {"literal left", "=5-A1", "number -5"},
      {"chain", "=A1+B1*2-A2/B2", "number 27.5"},
      {"owned left error", "=1/0+A1", "error 0x14F625 Division by zero"},
      {"right error of a cell", "=A1+Foo", "error 0x14F61E Cannot find the name Foo in T"},
      {"division of cells by zero", "=A1/(B1-9)", "error 0x14F625 Division by zero"},
      {"concatenation", "=A1&C1&1", "string 10apple1"},
      {"comparison", "=A1>B1", "number 1"},
      {"function among operators", "=SUM(A1,B1,1)+A1", "number 30"},
      {"range operator after a literal", "=1+SUM(A1:B2)", "number 23"},
      {"literal arguments", "=IF(A1>5,\"big\",\"small\")&LEN(\"abc\")", "string big3"},
      {"too many literal arguments", "=LEN(\"a\",\"b\")", "error 0x14F622 Too many arguments for LEN"},
      {"literal argument after an error", "=LEN(1/0,\"b\")", "error 0x14F625 Division by zero"},
      {"qualified cell", "=T.A1*2", "number 20"},
  };
  for (const Case& c : cases) {
    InterfacePtr<IZelcorFormula> formula(
        static_cast<IZelcorFormula*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULA)));
    InterfacePtr<IZelcorFormulaValidator> validator(formula, IID_IZELCORFORMULAVALIDATOR);
    // Ties the formula to D3 of T, the table in which A1 and Foo are then looked up; no case reads
    // D3 itself.
    validator->Set(UIDRef(db, story), CellStart(table, GridAddress(2, 3)));
    formula->SetString(WideString(c.formula), nullptr, nullptr);
    // Taken before the first evaluation, so that both rounds are compared with the untouched
    // formula.
    const std::string printed = formula->GetString().GetUTF8String();
    // The second round works on the terms the first one left. Had the first negated the literal of
    // =-5 in place, the second would give 5 and the formula would print differently.
    for (int round = 0; round < 2; ++round) {
      std::unique_ptr<ZelcorTerm> value(formula->EvaluateToTerm());
      EXPECT_EQ(zelcor_test::DescribeValue(value.get()), c.expected) << c.name << ", round " << round;
      EXPECT_EQ(formula->GetString().GetUTF8String(), printed) << c.name << ", round " << round;
    }
  }
}

TEST_F(ZelcorOperatorTest, OperatorsWithoutOperandsOrOperationGiveErrors) {
  // The stack holds plain pointers, so a term left on it has to be deleted before it is popped.
  ZelcorFormula::OperandStack operands;
  InterfacePtr<IZelcorFormula> formula(
      static_cast<IZelcorFormula*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULA)));
  // EvaluateOperator is called on the implementing class, so the cast relies on the boss being
  // built on ZelcorFormula.
  auto* evaluator = static_cast<ZelcorFormula*>(formula.get());
  operands.push(new ZelcorNumberTerm(1));
  ZelcorOperatorTerm plus(UTF32TextChar(U'+'));
  evaluator->EvaluateOperator(&plus, operands);
  ASSERT_EQ(operands.size(), 2u) << "too few operands keep the stack and add the error on top";
  EXPECT_EQ(zelcor_test::DescribeValue(operands.top()), "error 0x14F623 Too few operands for +");
  delete operands.top();
  operands.pop();

  // The 1 from the first part is still on the stack below this 2, so the comma finds its two
  // operands. It is no operation to evaluate, and one error takes the place of both, which leaves
  // a size of 1.
  operands.push(new ZelcorNumberTerm(2));
  ZelcorOperatorTerm comma(UTF32TextChar(U','));
  evaluator->EvaluateOperator(&comma, operands);
  ASSERT_EQ(operands.size(), 1u);
  EXPECT_EQ(zelcor_test::DescribeValue(operands.top()), "error 0x14F616 The operator cannot be applied");
  delete operands.top();
  operands.pop();
}

}  // namespace
