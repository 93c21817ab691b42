/*
 * Feeds text to ZelcorToken and checks the token type, the term CreateTerm builds from it and how
 * that term writes itself back. Characters go in one at a time through Append, or as one run
 * through StartPlain, and both ways have to give the same result. Address text is also read
 * directly by ZelcorAddressTerm, which serves as the measure for the row and column the token
 * worked out itself. CreateTerm hands over a raw pointer, so the tests put it in a unique_ptr at
 * once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/engine/ZelcorToken.h"
#include "tests/engine/ZelcorEngineTestUtils.h"

namespace {

using zelcor_test::UTF8;

// Builds a fresh token from the text and returns only its type. For an empty text the loop never
// runs, so the result is the type of a token that was never appended to.
int32 Classify(const std::string& text) {
  ZelcorToken token;
  const WideString chars(text);
  for (char32_t c : chars.GetChars()) token.Append(UTF32TextChar(c));
  return token.GetType();
}

struct TypeCase {
  const char* text;
  int32 type;
};

TEST(ZelcorTokenTest, ClassifiesTokens) {
  // An address needs a column up to XFC (16383) and a row from 1 to 16384, with leading zeros
  // ignored. Letters and digits outside those limits fall back to a name, as XFD1, A0 and A16385
  // do, and very long runs must not wrap round into a valid cell. A "$" cannot be part of a name,
  // so $X10000000 becomes "other" where X10000000 is a name. An "e" is an exponent only after a
  // number: 1e5 is a number, e5 a cell.
  const std::vector<TypeCase> cases = {
      {"", ZelcorToken::kEmptyToken},
      {"7", ZelcorToken::kNumberToken},
      {"1e5", ZelcorToken::kNumberToken},
      {"2E+3", ZelcorToken::kNumberToken},
      {".5", ZelcorToken::kNumberToken},
      {".", ZelcorToken::kNumberToken},
      {"1.2.3", ZelcorToken::kNumberToken},
      {"XFC16384", ZelcorToken::kAddressToken},
      {"e5", ZelcorToken::kAddressToken},
      {"x2", ZelcorToken::kAddressToken},
      {"a1", ZelcorToken::kAddressToken},
      {"$b$7", ZelcorToken::kAddressToken},
      {"A0000000000001", ZelcorToken::kAddressToken},
      {"XFD1", ZelcorToken::kNameToken},
      {"A16385", ZelcorToken::kNameToken},
      {"A0", ZelcorToken::kNameToken},
      {"x_2", ZelcorToken::kNameToken},
      {"2A", ZelcorToken::kNameToken},
      {"Rate", ZelcorToken::kNameToken},
      {"\xC3\xA9t\xC3\xA9", ZelcorToken::kNameToken},
      {"A99999999999999999999999", ZelcorToken::kNameToken},
      {"X10000000", ZelcorToken::kNameToken},
      {"$X10000000", ZelcorToken::kOtherToken},
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1", ZelcorToken::kNameToken},
      {"$$A1", ZelcorToken::kOtherToken},
      {"A$$1", ZelcorToken::kOtherToken},
      {"$1", ZelcorToken::kOtherToken},
      {"A1$", ZelcorToken::kOtherToken},
      {"#", ZelcorToken::kOtherToken},
  };
  for (const TypeCase& c : cases) EXPECT_EQ(Classify(c.text), c.type) << c.text;
}

TEST(ZelcorTokenTest, MakesTermsByType) {
  struct TermCase {
    const char* text;
    int32 termType;
    const char* written;
  };
  // The type looks at the whole text, but a number term keeps only the part that reads as a
  // number: 1.2.3 gives 1.2, 1e gives 1 and a lone point gives 0. Addresses come back in capitals,
  // names as typed, and other text becomes a string term, which is written in quotes.
  const std::vector<TermCase> cases = {
      {"1.2.3", ZelcorTerm::kNumber, "1.2"},  {"1e", ZelcorTerm::kNumber, "1"},    {".", ZelcorTerm::kNumber, "0"},
      {"$b$7", ZelcorTerm::kAddress, "$B$7"}, {"Rate", ZelcorTerm::kName, "Rate"}, {"#", ZelcorTerm::kString, "\"#\""},
      {"", ZelcorTerm::kEmpty, ""},
  };
  for (const TermCase& c : cases) {
    ZelcorToken token;
    const WideString chars(c.text);
    for (char32_t ch : chars.GetChars()) token.Append(UTF32TextChar(ch));
    std::unique_ptr<ZelcorTerm> term(token.CreateTerm());
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(term->GetType(), c.termType) << c.text;
    EXPECT_EQ(UTF8(term->GetAsString(0)), c.written) << c.text;
  }
  ZelcorToken other;
  other.Append(UTF32TextChar(U'#'));
  std::unique_ptr<ZelcorTerm> string(other.CreateTerm());
  // The cast relies on "#" giving a string term, as the table above has shown. A string term made
  // from a token gets "-#" as its negative format.
  EXPECT_EQ(UTF8(static_cast<ZelcorStringTerm*>(string.get())->GetNegativeFormat()), "-#");
}

TEST(ZelcorTokenTest, ReadsAddresses) {
  struct AddressCase {
    const char* text;
    int32 row;
    int32 column;
    bool rowAbsolute;
    bool columnAbsolute;
  };
  // Rows count from 0 and columns from 1, so A1 is row 0, column 1. Letters are digits of base 26
  // with A as 1: AZ is 1*26+26 = 52, and XFC is 24*676+6*26+3 = 16383. The "$" before the letters
  // fixes the column and the one before the digits fixes the row, so B$3 is absolute in its row
  // only.
  const std::vector<AddressCase> cases = {
      {"Z1", 0, 26, false, false},
      {"AZ3", 2, 52, false, false},
      {"XFC16384", 16383, 16383, false, false},
      {"$b$7", 6, 2, true, true},
      {"B$3", 2, 2, true, false},
      {"$B3", 2, 2, false, true},
      {"A0000000000001", 0, 1, false, false},
      {"a1", 0, 1, false, false},
      {"AAA1", 0, 703, false, false},
      {"XFC1", 0, 16383, false, false},
      {"A00001", 0, 1, false, false},
      {"b16384", 16383, 2, false, false},
  };
  for (const AddressCase& c : cases) {
    ZelcorAddressTerm address{WideString(c.text)};
    EXPECT_EQ(address.GetRow(), c.row) << c.text;
    EXPECT_EQ(address.GetColumn(), c.column) << c.text;
    EXPECT_EQ(address.IsRowAbsolute() != 0, c.rowAbsolute) << c.text;
    EXPECT_EQ(address.IsColumnAbsolute() != 0, c.columnAbsolute) << c.text;
    // Text alone names no document object, so the context stays the default UIDRef.
    EXPECT_EQ(address.GetContext(), UIDRef()) << c.text;
    // The token reads the fields as it classifies the text; its term must hold the same.
    ZelcorToken token;
    const WideString text(c.text);
    for (char32_t ch : text.GetChars()) token.Append(UTF32TextChar(ch));
    std::unique_ptr<ZelcorTerm> term(token.CreateTerm());
    ASSERT_EQ(term->GetType(), ZelcorTerm::kAddress) << c.text;
    // Equality ignores the "$" marks, so a token that lost them would still pass here. The flags
    // are therefore compared one by one below.
    EXPECT_TRUE(term->IsEqual(&address)) << c.text;
    auto* made = static_cast<ZelcorAddressTerm*>(term.get());
    EXPECT_EQ(made->GetRow(), c.row) << c.text;
    EXPECT_EQ(made->GetColumn(), c.column) << c.text;
    EXPECT_EQ(made->IsRowAbsolute() != 0, c.rowAbsolute) << c.text;
    EXPECT_EQ(made->IsColumnAbsolute() != 0, c.columnAbsolute) << c.text;
  }
}

TEST(ZelcorTokenTest, PlainAddressesReadAsTheGeneralReading) {
  // Letters and digits without "$" take a shorter way; it must agree with the general reading.
  for (const char* letters : {"A", "z", "Zz", "AAA", "XFC", "xfd", "XFD", "AAAA", "aBc"}) {
    // The digits lie on both sides of the row limit, 16384 and 16385, and vary the number of
    // leading zeros. The letters do the same for the column limit with XFC and XFD, and for length
    // with AAAA.
    for (const char* digits : {"0", "1", "9", "01", "00001", "000001", "16384", "16385", "99999", "123456"}) {
      const std::string text = std::string(letters) + digits;
      ZelcorToken token;
      const WideString chars(text);
      for (char32_t ch : chars.GetChars()) token.Append(UTF32TextChar(ch));
      std::unique_ptr<ZelcorTerm> term(token.CreateTerm());
      ASSERT_NE(term, nullptr);
      // IsAddress decides which outcome is right for the pair. A rejected text must be a name
      // term, and the loop moves on because the cast below is valid only for an address term.
      if (!ZelcorToken::IsAddress(chars)) {
        EXPECT_EQ(term->GetType(), ZelcorTerm::kName) << text;
        continue;
      }
      ASSERT_EQ(term->GetType(), ZelcorTerm::kAddress) << text;
      ZelcorAddressTerm address{chars};
      auto* made = static_cast<ZelcorAddressTerm*>(term.get());
      EXPECT_EQ(made->GetRow(), address.GetRow()) << text;
      EXPECT_EQ(made->GetColumn(), address.GetColumn()) << text;
      EXPECT_FALSE(made->IsRowAbsolute()) << text;
      EXPECT_FALSE(made->IsColumnAbsolute()) << text;
    }
  }
}

TEST(ZelcorTokenTest, EveryColumnWritesBackToItsLetters) {
  // Covers the whole valid column range. Assertions that end the test are used so that one broken
  // rule does not report thousands of columns.
  for (int32 column = 1; column <= 16383; ++column) {
    const WideString letters = ZelcorAddressNotation::ColumnLetters(column);
    WideString text(letters);
    // Letters alone would classify as a name, so row 1 is added to make a cell.
    text.Append(WideString("1"));
    ASSERT_EQ(Classify(UTF8(text)), ZelcorToken::kAddressToken) << column;
    ZelcorAddressTerm address(text);
    ASSERT_EQ(address.GetColumn(), column) << UTF8(text);
    ZelcorToken token;
    for (char32_t ch : text.GetChars()) token.Append(UTF32TextChar(ch));
    std::unique_ptr<ZelcorTerm> made(token.CreateTerm());
    ASSERT_EQ(static_cast<ZelcorAddressTerm*>(made.get())->GetColumn(), column) << UTF8(text);
    ASSERT_EQ(UTF8(address.GetAsString(0)), UTF8(text));
  }
  // The letters have no zero digit, so the carry comes after Z: 26 is Z, 27 is AA, 702 = 26*26+26
  // is ZZ and 703 is AAA.
  EXPECT_EQ(UTF8(ZelcorAddressNotation::ColumnLetters(26)), "Z");
  EXPECT_EQ(UTF8(ZelcorAddressNotation::ColumnLetters(27)), "AA");
  EXPECT_EQ(UTF8(ZelcorAddressNotation::ColumnLetters(702)), "ZZ");
  EXPECT_EQ(UTF8(ZelcorAddressNotation::ColumnLetters(703)), "AAA");
}

TEST(ZelcorTokenTest, WritesOutOfRangeCellsWithoutCrashing) {
  // The arguments are row flag, row, column flag, column. Column 0 is written as the character
  // before "A", which is "@", and column -1 as the one before that, "?". Row 0 is written as 1,
  // while row -1 leaves out the row together with its "$".
  EXPECT_EQ(UTF8(ZelcorAddressTerm(UIDRef(), kFalse, 0, kFalse, 0).GetAsString(0)), "@1");
  EXPECT_EQ(UTF8(ZelcorAddressTerm(UIDRef(), kFalse, -1, kFalse, -1).GetAsString(0)), "?");
  EXPECT_EQ(UTF8(ZelcorAddressTerm(UIDRef(), kTrue, -1, kTrue, 0).GetAsString(0)), "$@");
  // The last two arguments are counts, not an end cell: 3 rows and 2 columns from A1 reach B3.
  EXPECT_EQ(UTF8(ZelcorRangeTerm(UIDRef(), 0, 1, 3, 2).GetAsString(0)), "A1:B3");
  // The temporary address is gone after this statement, so the name must hold its own text. It
  // keeps the "$" marks, although the same text typed into a token would be an address.
  std::unique_ptr<ZelcorTerm> name(ZelcorAddressTerm(WideString("$B$3")).CreateName());
  EXPECT_EQ(name->GetType(), ZelcorTerm::kName);
  EXPECT_EQ(UTF8(name->GetAsString(0)), "$B$3");
}

// A run of plain characters started at once is classified and made into a term as the characters
// appended one by one are, including what the run's own reading leaves to the general one.
TEST(ZelcorTokenTest, PlainRunsReadAsAppendedCharacters) {
  // The digit runs go past what a double holds exactly, and the letter runs straddle the row and
  // column limits. Runs with "$", "_" or an exponent are passed to StartPlain as well, to show
  // that it copes with them.
  const std::vector<std::string> runs = {
      "7",
      "0",
      "007",
      "999999999999999",
      "1000000000000000",
      "0000000000000001",
      "12345678901234567890",
      "A1",
      "a1",
      "e5",
      "XFD16384",
      "XFC16384",
      "XFD1",
      "ZZZ1",
      "A0",
      "A16384",
      "A16385",
      "AB123456",
      "A00001",
      "A0000001",
      "Rate",
      "x",
      "ABCDEFGHIJ",
      "x_2",
      "_",
      "2A",
      "1e5",
      "1E",
      "$b$7",
      "$1",
      "A1$",
      "$$A1",
      "A1B",
      "abc_",
      "Sales2024x",
  };
  for (const std::string& run : runs) {
    const WideString chars(run);
    const std::u32string& text = chars.GetChars();
    ZelcorToken appended;
    for (char32_t c : text) appended.Append(UTF32TextChar(c));
    ZelcorToken started;
    // The run is a half-open pointer range into chars, which outlives both tokens.
    started.StartPlain(text.data(), text.data() + text.size());
    EXPECT_EQ(started.GetLength(), appended.GetLength()) << run;
    EXPECT_EQ(started.GetType(), appended.GetType()) << run;
    std::unique_ptr<ZelcorTerm> expected(appended.CreateTerm());
    std::unique_ptr<ZelcorTerm> term(started.CreateTerm());
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(term->GetType(), expected->GetType()) << run;
    EXPECT_EQ(UTF8(term->GetAsString(0)), UTF8(expected->GetAsString(0))) << run;
    // The written form has only seven digits and would hide a small difference between long
    // numbers, so the values themselves are compared exactly.
    if (term->GetType() == ZelcorTerm::kNumber) {
      EXPECT_EQ(static_cast<ZelcorNumberTerm*>(term.get())->GetValue(),
                static_cast<ZelcorNumberTerm*>(expected.get())->GetValue())
          << run;
    }
    // Characters added afterwards classify the whole text anew.
    started.Extend(text.data() + text.size(), text.data() + text.size());
    // Both tokens have already given a type and a term for the shorter text, so this also covers
    // appending after a reading. The empty Extend before it must change nothing.
    started.Append(UTF32TextChar(U'.'));
    appended.Append(UTF32TextChar(U'.'));
    EXPECT_EQ(started.GetType(), appended.GetType()) << run;
    std::unique_ptr<ZelcorTerm> longer(started.CreateTerm());
    std::unique_ptr<ZelcorTerm> expectedLonger(appended.CreateTerm());
    EXPECT_EQ(UTF8(longer->GetAsString(0)), UTF8(expectedLonger->GetAsString(0))) << run;
  }
}

}  // namespace
