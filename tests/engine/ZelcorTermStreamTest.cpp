/*
 * Pins the binary form in which a formula is stored and how reading copes with bytes that do not
 * fit it. Write and Read wrap the formula's single ReadWrite method, whose direction depends on
 * the stream it gets. Expected puts together the bytes by hand with the same stream transfers, so
 * the tests state the order of the fields without relying on how the stream encodes them. Further
 * tests send formulas and hand-made terms through a round trip and feed in streams that are cut
 * short or hold wrong counts and codes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/db/IPMStream.h"
#include "tests/engine/ZelcorEngineTestUtils.h"

namespace {

using zelcor_test::DescribeList;
using zelcor_test::NewFormula;

std::vector<uint8> Write(IZelcorFormula* formula) {
  MemoryStream out;
  formula->ReadWrite(&out, kZelcorFormulaImpl);
  return out.TakeBytes();
}

// Takes the bytes by value, so a temporary from Write can be moved into the stream without a copy.
void Read(IZelcorFormula* formula, std::vector<uint8> bytes) {
  MemoryStream in(std::move(bytes));
  formula->ReadWrite(&in, kZelcorFormulaImpl);
}

// Builds the expected bytes with the host stream's own transfers.
class Expected {
 public:
  // Each method returns the object itself, so the fields can be chained in the order in which they
  // are stored.
  Expected& Int(int32 v) {
    mStream.XferInt32(v);
    return *this;
  }
  Expected& Bool(bool16 v) {
    mStream.XferBool(v);
    return *this;
  }
  Expected& Real(double v) {
    mStream.XferRealNumber(v);
    return *this;
  }
  Expected& Char(char32_t c) {
    UTF32TextChar ch(c);
    ch.ReadWriteUTF16(&mStream);
    return *this;
  }
  Expected& Text(const char* text) {
    WideString w(text);
    w.ReadWrite(&mStream);
    return *this;
  }
  // Returns the vector by value, so the result outlives the temporary Expected that a chain of
  // calls is built on.
  std::vector<uint8> Bytes() { return mStream.GetBytes(); }

 private:
  MemoryStream mStream;
};

// These bytes are what saved documents contain, so a change in the order or type of a field would
// make existing files unreadable.
TEST(ZelcorTermStreamTest, WritesTheStoredForm) {
  InterfacePtr<IZelcorFormula> formula = NewFormula();
  ASSERT_EQ(formula->SetString(WideString("1+A1"), nullptr, nullptr), kSuccess);
  // The count of three terms comes first, then each term as a type code and its fields. Code 1 is
  // a number with its value. Code 7 is the address A1: a flag and row 0, then a flag and column 1.
  // Code 4 is the operator, which starts with its two operands and ends with its sign. The order
  // is that of the postfix list, so the plus comes last.
  const std::vector<uint8> expected = Expected()
                                          .Int(3)
                                          .Int(1)
                                          .Real(1)
                                          .Int(7)
                                          .Bool(kFalse)
                                          .Int(0)
                                          .Bool(kFalse)
                                          .Int(1)
                                          .Int(4)
                                          .Int(2)
                                          .Int(4)
                                          .Int(1)
                                          .Int(2)
                                          .Char(U'+')
                                          .Bytes();
  EXPECT_EQ(Write(formula.get()), expected);

  ASSERT_EQ(formula->SetString(WideString("SUM(1,2)"), nullptr, nullptr), kSuccess);
  // Code 5 is a call. Its argument count follows directly, and the class of the function comes at
  // the end.
  EXPECT_EQ(Write(formula.get()), Expected()
                                      .Int(3)
                                      .Int(1)
                                      .Real(1)
                                      .Int(1)
                                      .Real(2)
                                      .Int(5)
                                      .Int(2)
                                      .Int(0)
                                      .Int(0)
                                      .Int(0)
                                      .Int(static_cast<int32>(kZelcorSumFunctionBoss.Get()))
                                      .Bytes());

  ASSERT_EQ(formula->SetString(WideString("{1,2,3}"), nullptr, nullptr), kSuccess);
  // An array, code 6, has the same fields as a call but no class after them.
  EXPECT_EQ(Write(formula.get()),
            Expected().Int(4).Int(1).Real(1).Int(1).Real(2).Int(1).Real(3).Int(6).Int(3).Int(0).Int(0).Int(0).Bytes());

  InterfacePtr<IZelcorFormula> empty = NewFormula();
  // An empty formula still writes its count, so a reader always has a number to start with.
  EXPECT_EQ(Write(empty.get()), Expected().Int(0).Bytes());

  ASSERT_EQ(formula->SetString(WideString("'x'"), nullptr, nullptr), kSuccess);
  // A string from a formula has no decimal or thousands symbol, which is stored as two zero
  // characters, and "-#" as its format for negative numbers.
  EXPECT_EQ(Write(formula.get()), Expected().Int(1).Int(3).Text("x").Char(0).Char(0).Text("-#").Bytes());
}

TEST(ZelcorTermStreamTest, ReadsBackWhatItWrote) {
  const std::vector<const char*> texts = {"1+A1",   "SUM(1,2)*$B$3", "{1,2,3}&'it''s'", "-Prices!A1:B2%",
                                          "A1<>B1", "PI()",          "'Price list'.B3", "2^3^-2"};
  for (const char* text : texts) {
    InterfacePtr<IZelcorFormula> formula = NewFormula();
    ASSERT_EQ(formula->SetString(WideString(text), nullptr, nullptr), kSuccess) << text;
    InterfacePtr<IZelcorFormula> copy = NewFormula();
    // The copy starts with a term of its own, so the test fails if reading adds to the list
    // instead of replacing it.
    ASSERT_EQ(copy->SetString(WideString("99"), nullptr, nullptr), kSuccess);
    Read(copy.get(), Write(formula.get()));
    EXPECT_EQ(DescribeList(copy.get()), DescribeList(formula.get())) << text;
    // Comparing the bytes again also covers fields that the described list does not show, such as
    // the symbols of a string.
    EXPECT_EQ(Write(copy.get()), Write(formula.get())) << text;
  }
}

TEST(ZelcorTermStreamTest, KeepsCellSymbolsAndDropsContexts) {
  // Terms made elsewhere (a cell's text, an evaluated reference) go through the same stream.
  MemoryStream out;
  // Written by hand, so it has to match the number of terms added below.
  int32 count = 3;
  out.XferInt32(count);
  // The formula makes its own terms from the stream, so these stay with the test.
  std::vector<std::unique_ptr<ZelcorTerm>> terms;
  terms.emplace_back(
      new ZelcorStringTerm(WideString("1.234,5"), UTF32TextChar(U','), UTF32TextChar(U'.'), WideString("(#)")));
  // The context differs from an empty reference, so finding an empty one after reading proves that
  // it was not stored.
  terms.emplace_back(new ZelcorNameTerm(UIDRef(nullptr, UID(9)), WideString("Rate")));
  terms.emplace_back(new ZelcorAddressTerm(UIDRef(nullptr, UID(9)), kTrue, 4, kFalse, 3));
  for (const auto& term : terms) {
    int32 type = term->GetType();
    out.XferInt32(type);
    term->ReadWrite(&out);
  }
  InterfacePtr<IZelcorFormula> formula = NewFormula();
  Read(formula.get(), out.TakeBytes());
  ASSERT_EQ(formula->GetTermCount(), 3);
  auto* text = static_cast<ZelcorStringTerm*>(formula->GetNthTerm(0));
  EXPECT_EQ(text->GetDecimalSymbol(), UTF32TextChar(U','));
  EXPECT_EQ(text->GetThousandsSymbol(), UTF32TextChar(U'.'));
  EXPECT_EQ(zelcor_test::UTF8(text->GetNegativeFormat()), "(#)");
  // With a comma as decimal symbol and a point for thousands, "1.234,5" is 1234.5. This only works
  // if both symbols came back in the right places.
  EXPECT_DOUBLE_EQ(text->GetAsNumber(nullptr), 1234.5);
  EXPECT_EQ(static_cast<ZelcorNameTerm*>(formula->GetNthTerm(1))->GetContext(), UIDRef());
  auto* address = static_cast<ZelcorAddressTerm*>(formula->GetNthTerm(2));
  EXPECT_EQ(address->GetContext(), UIDRef());
  // Row 4 counts from 0 and is absolute, which gives $5; column 3 counts from 1 and is relative,
  // which gives C.
  EXPECT_EQ(zelcor_test::UTF8(address->GetAsString(0)), "C$5");
}

struct DamageCase {
  const char* name;
  std::vector<uint8> bytes;
  const char* list;
};

TEST(ZelcorTermStreamTest, ReadsDamagedStreamsSafely) {
  const std::vector<uint8> oneNumber = Expected().Int(1).Int(1).Real(5).Bytes();
  // The second number has its type code but just one byte of its value, so it has to be dropped
  // while the first one stays.
  std::vector<uint8> truncated = Expected().Int(2).Int(1).Real(5).Int(1).Bytes();
  truncated.push_back(0);
  // Codes that make no term, such as 9, -4 and 77, use up one of the counted entries and only
  // their own integer, so the 5 behind them is still found. A count of 0x7FFFFFFF must neither
  // reserve memory for that many terms nor keep the loop going once the data has run out. A text
  // that claims 1000 characters is dropped as a whole.
  const std::vector<DamageCase> cases = {
      {"error code is skipped", Expected().Int(2).Int(9).Int(1).Real(5).Bytes(), "5"},
      {"unknown codes add nothing", Expected().Int(3).Int(-4).Int(77).Int(1).Real(5).Bytes(), "5"},
      {"negative count", Expected().Int(-3).Int(1).Real(5).Bytes(), ""},
      {"count beyond the data", Expected().Int(0x7FFFFFFF).Int(1).Real(5).Bytes(), "5"},
      {"huge count of plain terms", Expected().Int(0x7FFFFFFF).Int(0).Int(0).Bytes(), ""},
      {"term cut off", truncated, "5"},
      {"no count at all", {}, ""},
      {"short count", {1, 0}, ""},
      {"text longer than the data", Expected().Int(2).Int(1).Real(5).Int(2).Int(1000).Bytes(), "5"},
  };
  for (const DamageCase& c : cases) {
    InterfacePtr<IZelcorFormula> formula = NewFormula();
    // Gives the formula a list first, so terms that survive a failed read would show up in the
    // comparison, above all in the rows that expect an empty list.
    ASSERT_EQ(formula->SetString(WideString("1+2"), nullptr, nullptr), kSuccess);
    Read(formula.get(), c.bytes);
    EXPECT_EQ(DescribeList(formula.get()), c.list) << c.name;
  }
}

}  // namespace
