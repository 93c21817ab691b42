/*
 * Checks the term classes directly, without a token or parser: how they write themselves, when two
 * are equal, what Duplicate copies and what they answer when asked for a number. GetAsString(0)
 * gives the form used in a formula and GetAsString(1) the plain value, which differ for strings
 * but not for numbers. Duplicate returns a new object that the caller owns, or null when the term
 * cannot be copied.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/ZelcorEngineTestUtils.h"

namespace {

using zelcor_test::UTF8;

TEST(ZelcorTypesTest, NumbersPrintWithSevenDigits) {
  // Seven significant digits are kept and trailing zeros dropped, so 1.23456789 rounds to 1.234568
  // and 100 stays 100. Very large and very small values switch to an exponent.
  const std::vector<std::pair<double, const char*>> cases = {
      {1.23456789, "1.234568"}, {1e20, "1e+20"}, {0.5, "0.5"}, {100, "100"}, {1e-5, "1e-05"}};
  for (const auto& c : cases) {
    ZelcorNumberTerm number(c.first);
    EXPECT_EQ(UTF8(number.GetAsString(0)), c.second);
    EXPECT_EQ(UTF8(number.GetAsString(1)), c.second);
  }
}

TEST(ZelcorTypesTest, StringsQuoteInNotation) {
  ZelcorStringTerm quoted(WideString("a\"b"));
  // Formula notation wraps the text in quotes and doubles a quote inside it, so an empty string
  // still shows as two quotes.
  EXPECT_EQ(UTF8(quoted.GetAsString(0)), "\"a\"\"b\"");
  EXPECT_EQ(UTF8(quoted.GetAsString(1)), "a\"b");
  EXPECT_EQ(UTF8(ZelcorStringTerm(WideString()).GetAsString(0)), "\"\"");
}

TEST(ZelcorTypesTest, EqualityByKind) {
  ZelcorStringTerm lower(WideString("abc")), upper(WideString("ABC"));
  ZelcorNameTerm name(WideString("abc")), nameUpper(WideString("ABC"));
  // Letter case does not matter for strings or names, but the kind of term does: a string and a
  // name with the same text differ.
  EXPECT_TRUE(lower.IsEqual(&upper));
  EXPECT_FALSE(lower.IsEqual(&name));
  EXPECT_FALSE(lower.IsEqual(nullptr));
  EXPECT_TRUE(name.IsEqual(&nameUpper));
  ZelcorNameTerm elsewhere(UIDRef(nullptr, UID(5)), WideString("abc"));
  // The same name in another context is a different name.
  EXPECT_FALSE(name.IsEqual(&elsewhere));

  ZelcorNumberTerm one(1), alsoOne(1);
  // Number terms answer false even for the same value, so IsEqual cannot be used to compare
  // numbers.
  EXPECT_FALSE(one.IsEqual(&alsoOne));

  ZelcorAddressTerm absolute{WideString("$A$1")}, relative{WideString("A1")};
  EXPECT_TRUE(absolute.IsEqual(&relative));
  // This is the same cell as A1, row 0 and column 1, but in another context.
  ZelcorAddressTerm other(UIDRef(nullptr, UID(7)), kFalse, 0, kFalse, 1);
  EXPECT_FALSE(relative.IsEqual(&other));
}

TEST(ZelcorTypesTest, DuplicatesCopyOrRefuse) {
  ZelcorOperatorTerm percent(UTF32TextChar(U'%'));
  // The operator's properties follow from its symbol, and the copy must carry them too.
  std::unique_ptr<ZelcorTerm> copy(percent.Duplicate());
  auto* op = static_cast<ZelcorOperatorTerm*>(copy.get());
  EXPECT_EQ(op->GetArity(), 1);
  EXPECT_EQ(op->GetPrecedence(), 5);
  EXPECT_EQ(op->GetAssociativity(), 1);
  EXPECT_EQ(op->GetPlacement(), 3);

  ZelcorOperatorTerm unknown(UTF32TextChar(U'#'));
  // A symbol that is no known operator is accepted without an error, and its four properties add
  // up to 0.
  EXPECT_EQ(unknown.GetArity() + unknown.GetPrecedence() + unknown.GetAssociativity() + unknown.GetPlacement(), 0);

  ZelcorStringTerm cell(WideString("1.234,5"), UTF32TextChar(U','), UTF32TextChar(U'.'), WideString("(#)"));
  std::unique_ptr<ZelcorTerm> cellCopy(cell.Duplicate());
  auto* s = static_cast<ZelcorStringTerm*>(cellCopy.get());
  EXPECT_EQ(s->GetDecimalSymbol(), UTF32TextChar(U','));
  EXPECT_EQ(s->GetThousandsSymbol(), UTF32TextChar(U'.'));
  EXPECT_EQ(UTF8(s->GetNegativeFormat()), "(#)");

  ZelcorArrayTerm array;
  array.SetArity(3);
  std::unique_ptr<ZelcorTerm> arrayCopy(array.Duplicate());
  ASSERT_NE(arrayCopy, nullptr);
  EXPECT_EQ(static_cast<ZelcorArrayTerm*>(arrayCopy.get())->GetArity(), 3);

  // The plain base term cannot be copied and returns null, so a caller that may hold one has to
  // test the result.
  EXPECT_EQ(ZelcorTerm().Duplicate(), nullptr);

  ZelcorErrorTerm error(ErrorCode(0x14F601), PMString("General Evaluation Error"));
  std::unique_ptr<ZelcorTerm> errorCopy(error.Duplicate());
  EXPECT_EQ(UTF8(errorCopy->GetAsString(0)), "General Evaluation Error");
}

TEST(ZelcorTypesTest, TermsWithoutNumbersReportFailure) {
  std::vector<std::unique_ptr<ZelcorTerm>> terms;
  terms.emplace_back(new ZelcorNameTerm(WideString("x")));
  terms.emplace_back(new ZelcorAddressTerm(WideString("A1")));
  terms.emplace_back(new ZelcorRangeTerm(UIDRef(), 0, 1, 1, 1));
  terms.emplace_back(new ZelcorOperatorTerm(UTF32TextChar(U'+')));
  terms.emplace_back(new ZelcorErrorTerm(ErrorCode(1), PMString("x")));
  for (const auto& term : terms) {
    // Reset for each term, so that a failure reported by the one before cannot pass for this
    // one's.
    int16 error = 0;
    EXPECT_EQ(term->GetAsNumber(&error), 0.0);
    EXPECT_EQ(error, 1);
    EXPECT_FALSE(term->CanGetAsNumber());
    // The error pointer is optional, and the result is 0 without it too.
    EXPECT_EQ(term->GetAsNumber(nullptr), 0.0);
  }
}

TEST(ZelcorTypesTest, RangesCountAtLeastOneCell) {
  // Counts of 0 and -3 are both raised to 1, so a range is never empty.
  ZelcorRangeTerm range(UIDRef(), 0, 1, 0, -3);
  EXPECT_EQ(range.GetRowCount(), 1);
  EXPECT_EQ(range.GetColumnCount(), 1);
  EXPECT_EQ(range.size(), 1);
}

TEST(ZelcorTypesTest, OperatorsPrintTheirWrittenForm) {
  // Some operators are held under a letter of their own: N, G and S stand for two-character signs,
  // and M and P are written as "-" and "+". Others, like "&", are written as they are.
  const std::vector<std::pair<char32_t, const char*>> cases = {{U'N', "<>"}, {U'G', ">="}, {U'S', "<="},
                                                               {U'M', "-"},  {U'P', "+"},  {U'&', "&"}};
  for (const auto& c : cases) EXPECT_EQ(UTF8(ZelcorOperatorTerm(UTF32TextChar(c.first)).GetAsString(0)), c.second);
}

}  // namespace
