/*
 * Feeds formula texts to the parser and compares the error code, the position and length of the
 * error, and the postfix list of terms, written out as one string. Tables of good and bad texts go
 * through SetString on a formula that the fixture makes for each test, and the same texts then go
 * through the parser without a list, which has to report the same. Random texts widen that
 * comparison where nobody wrote down an expected result. CheckFormula may leave terms for a later
 * set of the same text, so the order of calls matters, and the sequences of checks and sets vary
 * it. The remaining tests cover the formula's state after failed and repeated parses, the lookup
 * of functions, and very deep nesting.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "src/engine/ZelcorParser.h"
#include "src/functions/IZelcorFunction.h"
#include "tests/engine/ZelcorEngineTestUtils.h"

namespace {

using zelcor_test::DescribeList;
using zelcor_test::NewFormula;

// The list is in postfix order, with blanks between terms. A call shows its argument count after a
// slash, as in "SUM/2". Signs and two-character operators show as single letters: M for a minus
// sign, P for a plus sign, N for <>, S for <= and G for >=.
struct ListCase {
  const char* name;
  const char* text;
  const char* list;
};

// A check of the text without terms gives what the full parse gave.
void ExpectCheckAgrees(const WideString& text, ErrorCode code, int32 position, int32 length, const std::string& name) {
  // Neither a success (-1 and 0) nor the texts used here give 99, so an output that the parser
  // forgets to write shows up as a mismatch.
  int32 checkPosition = 99, checkLength = 99;
  // The null list asks for the verdict alone; no terms come back that would have to be deleted.
  EXPECT_EQ(ZelcorParser::ParseFormula(text, nullptr, &checkPosition, &checkLength), code) << name;
  EXPECT_EQ(checkPosition, position) << name;
  EXPECT_EQ(checkLength, length) << name;
}

// All cases of a table run on the same formula object, so each SetString also has to get rid of
// the list that the case before it left.
class ZelcorParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFormula = NewFormula();
    // A fatal failure in SetUp keeps the test body from running, so the tests use mFormula without
    // testing it again.
    ASSERT_NE(mFormula, nullptr);
  }
  InterfacePtr<IZelcorFormula> mFormula;
};

// Operands go to the list as they are read, while operators wait until one that binds no tighter,
// a closing bracket or the end releases them. In "=1+2^3" the power binds tighter than the waiting
// plus, which gives "1 2 3 ^ +"; in "1-2-3" the second minus releases the first, which gives "1 2
// - 3 -".
TEST_F(ZelcorParserTest, ParsesIntoPostfixLists) {
  // Some rows pin rules that differ from common arithmetic. A sign binds tighter than a power, so
  // "-2^2" is "2 M 2 ^", which is (-2)^2 = 4 and not -4. A percent sign applies to what stands
  // directly before it: "2*3%" takes the percent of 3, but "-A1%" takes that of the already
  // negated A1. A sign is no operand, so in "A1!+B1" the ! has to wait until B1 and its plus sign
  // are done.
  const std::vector<ListCase> cases = {
      {"leading equals", "=1+2^3", "1 2 3 ^ +"},
      {"every leading equals", "==A1", "A1"},
      {"sign binds tighter than power", "-2^2", "2 M 2 ^"},
      {"sign after power", "2^-2", "2 2 M ^"},
      {"power is right associative", "2^3^2", "2 3 2 ^ ^"},
      {"minus is left associative", "1-2-3", "1 2 - 3 -"},
      {"brackets", "1-(2-3)", "1 2 3 - -"},
      {"not equal", "A1<>B1", "A1 B1 N"},
      {"less or equal", "A1<=B1", "A1 B1 S"},
      {"less or equal with blank", "A1< =B1", "A1 B1 S"},
      {"greater or equal", "A1>=B1", "A1 B1 G"},
      {"comparison with sign", "A1<-1", "A1 1 M <"},
      {"percent then plus", "50%+1", "50 % 1 +"},
      {"percent before power", "50%^2", "50 % 2 ^"},
      {"percent on the operand before it", "2*3%", "2 3 % *"},
      {"percent after sign", "-A1%", "A1 M %"},
      {"double sign", "--1", "1 M M"},
      {"range in a call", "SUM(A1:B2;3)", "A1 B2 : 3 SUM/2"},
      {"nested calls in lower case", "sum(1, max(2, 3))", "1 2 3 MAX/2 SUM/2"},
      {"call without arguments", "PI()", "PI/0"},
      {"blank between name and bracket", "Sum (1)", "1 SUM/1"},
      {"name upper-cased beyond ASCII", "\u017Fum(1;2)", "1 2 SUM/2"},
      {"calls as arguments", "SUM(IF(1,2,3),max(4))", "1 2 3 IF/3 4 MAX/1 SUM/2"},
      {"bracketed argument counts once", "SUM(1,(2))", "1 2 SUM/2"},
      {"only bracketed argument", "SUM((1))", "1 SUM/1"},
      {"three arguments", "IF(A1>0,(A1*2),0)", "A1 0 > A1 2 * 0 IF/3"},
      {"quoted context", "'Price list'.B3", "\"Price list\" B3 ."},
      {"context by name", "Prices!B3", "Prices B3 !"},
      {"context after address", "A1.B2", "A1 B2 ."},
      {"array", "{1,2}", "1 2 ARRAY/2"},
      {"array in a call", "SUM({1,2},3)", "1 2 ARRAY/2 3 SUM/2"},
      {"bracketed array element", "{1,(2)}", "1 2 ARRAY/2"},
      {"call as array element", "{SUM(1)}", "1 SUM/1 ARRAY/1"},
      {"nested arrays", "{{1},2}", "1 ARRAY/1 2 ARRAY/2"},
      {"sign completes nothing", "A1!+B1", "A1 B1 P !"},
      {"exponent sign stays in the number", "1e-5", "1e-05"},
      {"name minus number", "Rate-1", "Rate 1 -"},
      {"decimal number", "1.5", "1.5"},
      {"doubled apostrophe", "'it''s'", "\"it's\""},
      {"doubled double quote", "\"a\"\"b\"", "\"a\"\"b\""},
      {"quote continues a token", "ab'cd'", "\"abcd\""},
      {"two quotes make one string", "'a'\"b\"", "\"ab\""},
      {"empty string", "''", "\"\""},
      {"concatenation with empty string", "='x'&''", "\"x\" \"\" &"},
      {"typographic double quotes", "\u201Ea b\u201C&1", "\"a b\" 1 &"},
      {"typographic single quotes", "\u2018a b\u2019&1", "\"a b\" 1 &"},
      {"white space only", "   ", ""},
      {"empty", "", ""},
      {"equals only", "=", ""},
      {"unknown text is a string", "#", "\"#\""},
      {"operator after quoted text", "'a'&'b'", "\"a\" \"b\" &"},
      {"plus after quoted text", "'a'+1", "\"a\" 1 +"},
      {"doubled quote then operator", "'it''s'&1", "\"it's\" 1 &"},
      {"doubled quote at the end of the text", "'a'''", "\"a'\""},
      {"typographic quote after a closing quote doubles it", "'a'\u2018b'", "\"a'b\""},
      {"typographic quote within the other quotes", "'x\u201Cy'", "\"x\"\"y\""},
      {"quoted text in a call", "IF(1,\"big\",\"\")", "1 \"big\" \"\" IF/3"},
  };
  for (const ListCase& c : cases) {
    int32 position = 99, length = 99;
    // The loop uses EXPECT, so one bad row does not hide the results of the rows after it; the
    // row's name in the message tells which one failed.
    EXPECT_EQ(mFormula->SetString(WideString(c.text), &position, &length), kSuccess) << c.name;
    // Success writes -1 and 0 to the outputs; it does not leave them as they were.
    EXPECT_EQ(position, -1) << c.name;
    EXPECT_EQ(length, 0) << c.name;
    EXPECT_EQ(DescribeList(mFormula.get()), c.list) << c.name;
    ExpectCheckAgrees(WideString(c.text), kSuccess, -1, 0, c.name);
  }
}

// Positions count characters from 0. The partial list holds the terms that had reached the list
// when the parse stopped; operators that were still waiting are not in it, so "1+" leaves just
// "1".
struct ErrorCase {
  const char* name;
  const char* text;
  ErrorCode code;
  int32 position;
  int32 length;
  const char* partialList;
};

// A failed SetString still replaces the list, so each row can state exactly which terms remain.
TEST_F(ZelcorParserTest, ReportsErrorsWithPositionAndLength) {
  // A leading equals is not counted in the position of a trailing operator: "=1+" and "1+" both
  // give 1. The length for an unclosed bracket does count it: "=(1+2" gives 5 and "(1+2" gives 4.
  // Quoted text is reported from behind its opening quote, so the error in "A1 'x'" is at 4, not
  // 3. An unknown function covers its whole name and leaves that name in the list, as "1 foo" for
  // "1+foo (1)".
  const std::vector<ErrorCase> cases = {
      {"unclosed bracket", "(1+2", kZelcorUnclosedBracketError, 0, 4, "1 2 +"},
      {"unclosed bracket counts the equals", "=(1+2", kZelcorUnclosedBracketError, 0, 5, "1 2 +"},
      {"trailing operator", "=1+", kZelcorTrailingOperatorError, 1, 1, "1"},
      {"trailing operator without equals", "1+", kZelcorTrailingOperatorError, 1, 1, "1"},
      {"empty brackets", "()", kZelcorClosingBracketError, 0, 1, ""},
      {"separator outside a call", "1,2", kZelcorMisplacedSeparatorError, 1, 1, "1"},
      {"two operands", "A1 B1", kZelcorMissingOperatorError, 3, 1, "A1"},
      {"number after operand", "A1 .5", kZelcorMissingOperatorError, 3, 1, "A1"},
      {"quoted text after operand", "A1 'x'", kZelcorMissingOperatorError, 4, 1, "A1"},
      {"empty quoted text after operand", "A1 ''", kZelcorMissingOperatorError, 4, 1, "A1"},
      {"unknown function", "FOO(1)", kZelcorUnknownFunctionError, 0, 3, "FOO"},
      {"unknown function before a blank", "1+foo (1)", kZelcorUnknownFunctionError, 2, 3, "1 foo"},
      {"address as a function", "A1(2)", kZelcorUnknownFunctionError, 0, 2, "A1"},
      {"name beyond ASCII as a function", "\u00C4rger(1)", kZelcorUnknownFunctionError, 0, 5, "\u00C4rger"},
      {"unclosed quote", "'abc", kZelcorUnclosedQuoteError, 1, 3, ""},
      {"closing bracket without opening", "1)", kZelcorBracketMismatchError, 1, 1, "1"},
      {"bracket after number", "2(3)", kZelcorMisplacedBracketError, 1, 1, "2"},
      {"quoted function name before a bracket", "'SUM'(1)", kZelcorMisplacedBracketError, 5, 1, "\"SUM\""},
      {"blank before equals", " =1", kZelcorMissingOperandError, 1, 1, ""},
      {"operator after comparison", "A1=<B1", kZelcorMissingOperandError, 3, 1, "A1"},
      {"empty last argument", "SUM(1,)", kZelcorTrailingOperatorError, 5, 1, "1"},
      {"empty array", "{}", kZelcorTrailingOperatorError, 0, 1, ""},
      {"operator before brace", "{1+}", kZelcorTrailingOperatorError, 2, 1, "1"},
      {"separator before brace", "{1,}", kZelcorTrailingOperatorError, 2, 1, "1"},
      {"sign before infix operator", "-*2", kZelcorMissingOperandError, 1, 1, ""},
      {"sign at the end", "1+-", kZelcorTrailingOperatorError, 2, 1, "1"},
      {"bracket after bracket", "(1)(2)", kZelcorMissingOperatorError, 3, 1, "1"},
      {"empty brackets in a call", "SUM(1,())", kZelcorClosingBracketError, 6, 1, "1"},
      {"separator in a plain bracket", "SUM(1+(2,3))", kZelcorMisplacedSeparatorError, 8, 1, "1 2"},
      {"separator in brackets of a call", "SUM((1,2))", kZelcorMisplacedSeparatorError, 6, 1, "1"},
      {"array after operand", "1{2}", kZelcorMissingOperatorError, 1, 1, "1"},
      {"unclosed brace", "{1,2", kZelcorUnclosedBracketError, 0, 4, "1 2"},
      {"bracket closes a brace", "({1)", kZelcorBracketMismatchError, 3, 1, "1"},
      {"brace closes a bracket", "{(1}", kZelcorBracketMismatchError, 3, 1, "1"},
      {"quoted text after a bracket", "(1)'x'", kZelcorMissingOperatorError, 4, 1, "1"},
      {"empty quoted text after a bracket", "(1)''", kZelcorMissingOperatorError, 4, 1, "1"},
      {"number right after quoted text", "'a'1", kZelcorMissingOperatorError, 3, 1, "\"a\""},
      {"quoted text after quoted text", "'a' 'b'", kZelcorMissingOperatorError, 5, 1, "\"a\""},
      {"typographic quote after an empty quoted text", "A1 ''\u2019", kZelcorMissingOperatorError, 5, 1, "A1"},
      {"typographic apostrophe closes a quoted text", "1+'it\u2019s'", kZelcorMissingOperatorError, 6, 1, "1 \"it\""},
      {"unclosed quote after an operator", "1&'abc", kZelcorUnclosedQuoteError, 3, 3, "1"},
  };
  for (const ErrorCase& c : cases) {
    int32 position = 99, length = 99;
    EXPECT_EQ(mFormula->SetString(WideString(c.text), &position, &length), c.code) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
    EXPECT_EQ(DescribeList(mFormula.get()), c.partialList) << c.name;
    // The parse without a list has to stop at the same character, although it has no terms to show
    // for it.
    ExpectCheckAgrees(WideString(c.text), c.code, c.position, c.length, c.name);
  }
}

// No expected codes are given here. The parse with a list sets the standard, and the parse without
// one has to match it, whether the text is a good formula or not.
TEST_F(ZelcorParserTest, ChecksAgreeWithTheFullParseOnGeneratedTexts) {
  // Pieces that meet in every order: operands, calls, operators, brackets, braces, separators, quotes of
  // both kinds, blanks and characters that are no operator.
  const std::vector<std::u32string> pieces = {
      U"1",  U"25", U"1.5", U"1e", U"A1",     U"b2",     U"$C$3",   U"Rate",  U"x_1", U"\u00C4", U"SUM",
      U"if", U"PI", U"FOO", U"(",  U")",      U"{",      U"}",      U",",     U";",   U"+",      U"-",
      U"*",  U"/",  U"^",   U"&",  U"%",      U"<",      U">",      U"=",     U":",   U"!",      U".",
      U"'",  U"\"", U" ",   U"#",  U"\u2018", U"\u2019", U"\u201C", U"\u201E"};
  // The fixed seed makes the generator produce the same numbers on each run, so a failure can be
  // repeated. How the distributions turn them into pieces is up to the standard library in use.
  std::mt19937 random(20261228);
  // Both bounds of the distribution are inclusive, hence the size less one.
  std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
  // Zero pieces are possible, so the empty text takes part too.
  std::uniform_int_distribution<int> count(0, 12);
  for (int n = 0; n < 20000; ++n) {
    std::u32string text;
    // The number of pieces is drawn once, when the loop starts. Nothing is put between pieces, so
    // neighbours may merge into new tokens: "1" and "25" become 125, "<" and ">" become the
    // not-equal operator, and "1e", "-" and "1" become one number with an exponent.
    for (int i = count(random); i > 0; --i) text += pieces[piece(random)];
    const WideString wide(text);
    int32 position = 99, length = 99;
    const ErrorCode code = mFormula->SetString(wide, &position, &length);
    // The text itself serves as the name, so a failure message shows the input needed to repeat
    // it.
    ExpectCheckAgrees(wide, code, position, length, wide.GetUTF8String());
    // Stops after the first text that fails, as one cause could otherwise fill the log with
    // thousands of messages.
    if (HasFailure()) break;
  }
}

// A check leaves the terms of a text that parses to the next formula set to that text; every other
// formula and text parses as without the check.
struct CheckedStep {
  bool check;     // else set the text to the formula
  int32 formula;  // which of two formulas
  const char* text;
  ErrorCode code;
  // Check steps leave this empty and do not compare it. For a set that fails it holds the partial
  // list.
  const char* list;  // of the formula after a set
};

// The expected lists are the same ones that a plain parse gives, so the test passes whether terms
// were handed over or parsed again. What it catches are terms that land in the wrong formula,
// belong to another text, or are given out twice.
TEST_F(ZelcorParserTest, ChecksLeaveTheirTermsToTheFormulaOfTheirText) {
  const ErrorCode ok = kSuccess;
  // The third sequence sets one checked text three times, so terms left by the single check cannot
  // serve all three sets. The fourth checks two texts before either is set. The last checks "A1"
  // and then sets "a1", which differs only in case and must still give a list of its own.
  const std::vector<std::vector<CheckedStep>> sequences = {
      {{true, 0, "=A1*2", ok, ""}, {false, 0, "=A1*2", ok, "A1 2 *"}},
      {{true, 0, "=A1*2", ok, ""}, {false, 0, "=A1*3", ok, "A1 3 *"}, {false, 1, "=A1*2", ok, "A1 2 *"}},
      {{true, 0, "=SUM(A1:C1)", ok, ""},
       {false, 0, "=SUM(A1:C1)", ok, "A1 C1 : SUM/1"},
       {false, 1, "=SUM(A1:C1)", ok, "A1 C1 : SUM/1"},
       {false, 0, "=SUM(A1:C1)", ok, "A1 C1 : SUM/1"}},
      {{true, 0, "=A1*2", ok, ""},
       {true, 0, "=B1", ok, ""},
       {false, 0, "=A1*2", ok, "A1 2 *"},
       {false, 1, "=B1", ok, "B1"}},
      {{true, 0, "FOO(1)", kZelcorUnknownFunctionError, ""}, {false, 0, "FOO(1)", kZelcorUnknownFunctionError, "FOO"}},
      {{true, 0, "=1+", kZelcorTrailingOperatorError, ""}, {false, 0, "=1+", kZelcorTrailingOperatorError, "1"}},
      {{true, 0, "\u201Ea b\u201C&1", ok, ""}, {false, 0, "\u201Ea b\u201C&1", ok, "\"a b\" 1 &"}},
      {{true, 0, "=IF(C1>100,\"big\",\"small\")", ok, ""},
       {false, 1, "=IF(C1>100,\"big\",\"small\")", ok, "C1 100 > \"big\" \"small\" IF/3"}},
      {{true, 0, "A1", ok, ""}, {false, 0, "a1", ok, "A1"}, {false, 1, "A1", ok, "A1"}},
  };
  InterfacePtr<IZelcorFormula> other = NewFormula();
  ASSERT_NE(other, nullptr);
  // Plain pointers for picking a formula by index; mFormula and other keep the objects alive until
  // the test ends.
  IZelcorFormula* formulas[2] = {mFormula.get(), other.get()};
  // Nothing is reset between sequences, so whatever one of them leaves behind meets the first step
  // of the next.
  for (size_t n = 0; n < sequences.size(); ++n) {
    for (const CheckedStep& step : sequences[n]) {
      const std::string name = std::to_string(n) + ": " + (step.check ? "check " : "set ") + step.text;
      const WideString text(step.text);
      int32 position = 99, length = 99;
      if (step.check) {
        // The table has no positions. Those that CheckFormula reports become the expected values
        // for the parse in the next line.
        EXPECT_EQ(ZelcorParser::CheckFormula(text, &position, &length), step.code) << name;
        ExpectCheckAgrees(text, step.code, position, length, name);
        continue;
      }
      EXPECT_EQ(formulas[step.formula]->SetString(text, &position, &length), step.code) << name;
      EXPECT_EQ(DescribeList(formulas[step.formula]), step.list) << name;
      ExpectCheckAgrees(text, step.code, position, length, name);
    }
  }
  // Terms taken into a list that holds some already follow them.
  ASSERT_EQ(ZelcorParser::CheckFormula(WideString("=2*3"), nullptr, nullptr), kSuccess);
  // The term already in the list has to stay in front: 1 followed by the terms of "=2*3" gives "1
  // 2 3 *".
  std::vector<ZelcorTerm*> list = {new ZelcorNumberTerm(1)};
  int32 position = 99, length = 99;
  EXPECT_EQ(ZelcorParser::ParseFormula(WideString("=2*3"), &list, &position, &length), kSuccess);
  EXPECT_EQ(position, -1);
  EXPECT_EQ(length, 0);
  std::string described;
  for (ZelcorTerm* term : list) described += zelcor_test::DescribeTerm(term) + " ";
  EXPECT_EQ(described, "1 2 3 * ");
  // ParseFormula hands its terms to the list's owner, and with no formula involved that is this
  // test.
  for (ZelcorTerm* term : list) delete term;
}

// Success and validity are separate: the empty text parses without error, yet leaves a formula
// that is neither valid nor correct.
TEST_F(ZelcorParserTest, StateFollowsTheList) {
  EXPECT_EQ(mFormula->SetString(WideString(""), nullptr, nullptr), kSuccess);
  EXPECT_TRUE(mFormula->IsEmpty());
  EXPECT_FALSE(mFormula->IsValid(0));
  EXPECT_FALSE(mFormula->IsCorrect());

  // A failed parse keeps what it built, and that counts as valid: callers judge by the result code.
  EXPECT_EQ(mFormula->SetString(WideString("1+"), nullptr, nullptr), kZelcorTrailingOperatorError);
  EXPECT_FALSE(mFormula->IsEmpty());
  EXPECT_TRUE(mFormula->IsValid(0));
  EXPECT_TRUE(mFormula->IsCorrect());

  // A new parse starts from an empty list.
  EXPECT_EQ(mFormula->SetString(WideString("7"), nullptr, nullptr), kSuccess);
  // If the 1 from the failed parse were still in the list, this would read "1 7".
  EXPECT_EQ(zelcor_test::DescribeList(mFormula.get()), "7");

  mFormula->Clear();
  EXPECT_TRUE(mFormula->IsEmpty());
  // Clearing an empty formula has to work as well and leaves it empty.
  mFormula->Clear();
  EXPECT_TRUE(mFormula->IsEmpty());
}

TEST_F(ZelcorParserTest, FunctionNamesMatchInAnyCase) {
  ASSERT_EQ(mFormula->SetString(WideString("sum(1)"), nullptr, nullptr), kSuccess);
  // The next SetString replaces the list, so the call is copied first. Terms count from 0 and the
  // argument comes before its call, which puts SUM at index 1. The copy belongs to the test.
  ZelcorTerm* lower = mFormula->GetNthTerm(1)->Duplicate();
  ASSERT_EQ(mFormula->SetString(WideString("SUM(1)"), nullptr, nullptr), kSuccess);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(static_cast<ZelcorFunctionTerm*>(lower)->GetFunctionClass(),
            static_cast<ZelcorFunctionTerm*>(mFormula->GetNthTerm(1))->GetFunctionClass());
  // Without this line the test would also pass if both spellings had failed to find a class.
  EXPECT_NE(static_cast<ZelcorFunctionTerm*>(lower)->GetFunctionClass(), kInvalidClass);
  delete lower;
}

TEST_F(ZelcorParserTest, CallsReachTheirFunctions) {
  ASSERT_EQ(mFormula->SetString(WideString("SUM(1,2)"), nullptr, nullptr), kSuccess);
  // The two arguments take indexes 0 and 1, so the call is at 2. The static cast checks nothing
  // itself, which is why the type is asserted before any method that only function terms have.
  auto* call = static_cast<ZelcorFunctionTerm*>(mFormula->GetNthTerm(2));
  ASSERT_EQ(call->GetType(), ZelcorTerm::kFunction);
  EXPECT_EQ(call->GetFunctionClass(), kZelcorSumFunctionBoss);
  InterfacePtr<IZelcorFunction> function(call->QueryFunction());
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function->GetMaxArity(), -1);

  // A term can carry a class for which no function is found; the query then returns null, and
  // callers have to test for that.
  ZelcorFunctionTerm unknown(ClassID(0x14F6FF));
  EXPECT_EQ(unknown.QueryFunction(), nullptr);
}

// A parser that called itself for each bracket would use up stack with every level; 20000 levels
// put that to the test. Brackets only steer the order and leave no terms, so the list is just "1".
TEST_F(ZelcorParserTest, DeepNestingParsesWithoutRecursion) {
  std::string text(20000, '(');
  text += "1";
  text += std::string(20000, ')');
  EXPECT_EQ(mFormula->SetString(WideString(text), nullptr, nullptr), kSuccess);
  EXPECT_EQ(DescribeList(mFormula.get()), "1");

  std::string signs(20000, '-');
  EXPECT_EQ(mFormula->SetString(WideString(signs + "1"), nullptr, nullptr), kSuccess);
  // Each sign is a term of its own: 20000 signs and one number.
  EXPECT_EQ(mFormula->GetTermCount(), 20001);
  // Printing has to cope with the same depth, and must not cancel pairs of signs or put brackets
  // between them.
  EXPECT_EQ(zelcor_test::UTF8(mFormula->GetString()), signs + "1");
}

}  // namespace
