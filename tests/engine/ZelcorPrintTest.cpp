/*
 * Tests how a list of terms turns back into formula text. The first test parses a text, prints it,
 * parses the printed text into a second formula and requires equal lists, so a lost or misplaced
 * bracket shows up even where the text looks plausible. The fixture below it goes round the
 * parser: it writes hand-made terms to a memory stream in the stored form and lets a formula read
 * them, which allows lists and numbers that a formula text would not give.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/db/IPMStream.h"
#include "host/strings/PMString.h"
#include "src/functions/IZelcorFunctionRegistry.h"
#include "tests/engine/ZelcorEngineTestUtils.h"

namespace {

using zelcor_test::DescribeList;
using zelcor_test::NewFormula;
using zelcor_test::UTF8;

// The printed text is a normal form: names in upper case, commas between arguments, double quotes
// around strings, no blanks, and no leading equals.
struct PrintCase {
  const char* name;
  const char* text;
  const char* printed;
};

// Printing must give back the formula: text -> list -> text -> list ends with the same list.
TEST(ZelcorPrintTest, PrintsTextThatParsesToTheSameList) {
  // Brackets have to appear where the list would change without them. "-A1%" and "-(A1%)" differ
  // only in whether the sign or the percent comes first, so the second keeps its brackets. "2^3^2"
  // needs none, because powers group from the right, but "(2^3)^2" does.
  const std::vector<PrintCase> cases = {
      {"sum then product", "(1+2)*3", "(1+2)*3"},
      {"product binds tighter", "1+2*3", "1+2*3"},
      {"left chain", "1-2-3", "1-2-3"},
      {"right operand of minus", "1-(2-3)", "1-(2-3)"},
      {"right operand of divide", "8/(4/2)", "8/(4/2)"},
      {"left operand of power", "(2^3)^2", "(2^3)^2"},
      {"power chain", "2^3^2", "2^3^2"},
      {"unary minus", "-A1", "-A1"},
      {"percent", "A1%", "A1%"},
      {"minus of a sum", "-(1+2)", "-(1+2)"},
      {"percent of a sum", "(1+2)%", "(1+2)%"},
      {"power of negative", "2^-1", "2^-1"},
      {"percent before power", "50%^2", "50%^2"},
      {"percent after power", "(2^3)%", "(2^3)%"},
      {"percent of a power's exponent", "2^3%", "2^3%"},
      {"percent after sign", "-A1%", "-A1%"},
      {"sign of a percent", "-(A1%)", "-(A1%)"},
      {"double sign", "--1", "--1"},
      {"call", "sum(1;2+3)", "SUM(1,2+3)"},
      {"call without arguments", "pi()", "PI()"},
      {"greater or equal", "A1 >= B1", "A1>=B1"},
      {"not equal", "A1<>B1", "A1<>B1"},
      {"string with quote", "'a\"b'", "\"a\"\"b\""},
      {"number digits are kept", "1.23456789", "1.23456789"},
      {"quoted context", "'Price list'.B3", "\"Price list\".B3"},
      {"named context", "Prices!B3", "Prices!B3"},
      {"absolute address", "$b$7+b$7", "$B$7+B$7"},
      {"array", "{1,2}", "{1,2}"},
      {"array of expressions in a call", "SUM({1+2;-3},4)", "SUM({1+2,-3},4)"},
      {"range", "SUM(A1:B2)", "SUM(A1:B2)"},
      {"concatenation", "'x'&''", "\"x\"&\"\""},
      {"range of context", "-Prices.A1:B2", "-Prices.A1:B2"},
      {"sign inside a range", "(A1:-B1):C1", "A1:(-B1):C1"},
      {"sign at the end of an array element", "{A1!+B1}", "{A1!(+B1)}"},
      {"nested arrays", "{{1},2}", "{{1},2}"},
      {"too large a number", "1e999", "1e999"},
  };
  for (const PrintCase& c : cases) {
    InterfacePtr<IZelcorFormula> formula = NewFormula();
    ASSERT_EQ(formula->SetString(WideString(c.text), nullptr, nullptr), kSuccess) << c.name;
    // Kept as a string, so it can be compared after the second formula has parsed the printed
    // text.
    const std::string list = DescribeList(formula.get());
    const WideString printed = formula->GetString();
    EXPECT_EQ(UTF8(printed), c.printed) << c.name;
    InterfacePtr<IZelcorFormula> again = NewFormula();
    ASSERT_EQ(again->SetString(printed, nullptr, nullptr), kSuccess) << c.name;
    EXPECT_EQ(DescribeList(again.get()), list) << c.name;
  }
}

// Lists that no parse makes (from damaged or foreign data) still print, without crashing.
class ZelcorPrintListTest : public ::testing::Test {
 protected:
  // Takes over the terms and deletes each one after writing it, so callers pass fresh ones. The
  // stream gets the count first and then, for each term, its type code followed by its own data,
  // which is the layout that the formula's ReadWrite expects.
  std::string Print(std::vector<ZelcorTerm*> terms) {
    InterfacePtr<IZelcorFormula> formula = NewFormula();
    MemoryStream out;
    int32 count = static_cast<int32>(terms.size());
    out.XferInt32(count);
    for (ZelcorTerm* term : terms) {
      int32 type = term->GetType();
      out.XferInt32(type);
      term->ReadWrite(&out);
      delete term;
    }
    // Reading uses a second stream that starts at the first byte of what was written.
    MemoryStream in(out.TakeBytes());
    formula->ReadWrite(&in, kZelcorFormulaImpl);
    return UTF8(formula->GetString());
  }
  static ZelcorTerm* N(double v) { return new ZelcorNumberTerm(v); }
  static ZelcorTerm* Op(char32_t c) { return new ZelcorOperatorTerm(UTF32TextChar(c)); }
};

TEST_F(ZelcorPrintListTest, PrintsWhatItHasOfMalformedLists) {
  // The plus takes 2 and 3, which leaves two results instead of one, and nothing is printed. In
  // the next list 1+2 is complete before 3*4 begins, and only that first part is printed. An
  // operator that lacks its second operand prints after the first, as "1+".
  EXPECT_EQ(Print({N(1), N(2), N(3), Op(U'+')}), "");
  EXPECT_EQ(Print({N(1), N(2), Op(U'+'), N(3), N(4), Op(U'*')}), "1+2");
  EXPECT_EQ(Print({N(1)}), "1");
  EXPECT_EQ(Print({Op(U'+')}), "");
  EXPECT_EQ(Print({N(1), Op(U'+')}), "1+");
  EXPECT_EQ(Print({}), "");
}

TEST_F(ZelcorPrintListTest, NumbersPrintTheShortestTextThatReadsBack) {
  struct NumberCase {
    double value;
    const char* printed;
  };
  // The exponent form is used where it is shorter: 10000000 becomes 1e+07, but 12345678 would need
  // 1.2345678e+07 and stays as it is. The sum 0.1 + 0.2 is not the double nearest to 0.3, so it
  // takes 17 digits to read back the same. Infinity prints as 1e999, a number too large for a
  // double.
  const std::vector<NumberCase> cases = {
      {9999999, "9999999"},
      {-9999999, "-9999999"},
      {10000000, "1e+07"},
      {12345678, "12345678"},
      {-0.0, "-0"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {2.5, "2.5"},
      {1e22, "1e+22"},
      {5e-324, "4.940656e-324"},
      {std::numeric_limits<double>::infinity(), "1e999"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(Print({N(c.value)}), c.printed) << c.printed;
  // The same digits have to come out when the numbers are operands, and a negative number on the
  // right gets no brackets.
  EXPECT_EQ(Print({N(0.1 + 0.2), N(-0.0), Op(U'*')}), "0.30000000000000004*-0");
}

TEST_F(ZelcorPrintListTest, UnknownFunctionClassPrintsPlaceholder) {
  auto* call = new ZelcorFunctionTerm(ClassID(0x14F6FF));
  // No parse has counted the arguments here, so the arity is set by hand; it makes the call take
  // the 1 before it.
  call->SetArity(1);
  EXPECT_EQ(Print({N(1), call}), "FUNCTION?(1)");
}

}  // namespace
