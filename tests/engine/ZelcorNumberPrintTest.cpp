/*
 * Checks how numbers become text in two settings: in a printed formula, where a literal must read
 * back as the same double, and in result texts, which are rounded to seven significant digits. The
 * round trip sets a formula, prints it, sets the printed text into a second formula and compares
 * that one's first number. The last test holds the library's own general printing against
 * std::to_chars over a grid of values and precisions.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "host/db/IPMStream.h"
#include "tests/engine/ZelcorEngineTestUtils.h"

namespace {

struct Case {
  const char* name;
  const char* formula;
  const char* printed;
  // The first term only: for 2.5+1 it is 2.5, not the sum.
  double value;
};

// Printing and setting a formula again keeps every number bit for bit, in the shortest text that does.
TEST(ZelcorNumberPrintTest, PrintedNumbersReadBackExactly) {
  const Case cases[] = {
      {"more than seven digits", "=1.23456789", "1.23456789", 1.23456789},
      {"a fraction with no exact binary form", "=0.1", "0.1", 0.1},
      {"tiny", "=1e-300", "1e-300", 1e-300},
      {"twelve digits", "=123456789012", "123456789012", 123456789012.0},
      {"seventeen digits needed", "=0.30000000000000004", "0.30000000000000004", 0.30000000000000004},
      {"short stays short", "=2.5+1", "2.5+1", 2.5},
  };
  for (const Case& c : cases) {
    InterfacePtr<IZelcorFormula> formula = zelcor_test::NewFormula();
    ASSERT_EQ(formula->SetString(WideString(c.formula), nullptr, nullptr), kSuccess) << c.name;
    const WideString printed = formula->GetString();
    EXPECT_EQ(printed.GetUTF8String(), c.printed) << c.name;
    InterfacePtr<IZelcorFormula> again = zelcor_test::NewFormula();
    // The printed text carries no equals sign, so this also covers setting a formula without one.
    ASSERT_EQ(again->SetString(printed, nullptr, nullptr), kSuccess) << c.name;
    // The cast checks nothing, so the type assertion has to come before GetValue.
    auto* number = static_cast<ZelcorNumberTerm*>(again->GetNthTerm(0));
    ASSERT_EQ(number->GetType(), ZelcorTerm::kNumber) << c.name;
    // An exact comparison, as a tolerance of a few units in the last place would hide a lost final
    // digit.
    EXPECT_EQ(number->GetValue(), c.value) << c.name;
  }
}

TEST(ZelcorNumberPrintTest, ResultTextsKeepSevenDigits) {
  // Seven significant digits of 1.23456789 are 1.234568, and the argument 0 or 1 makes no
  // difference to that.
  ZelcorNumberTerm number(1.23456789);
  EXPECT_EQ(number.GetAsString(1).GetUTF8String(), "1.234568");
  EXPECT_EQ(number.GetAsString(0).GetUTF8String(), "1.234568");
}

}  // namespace

namespace {

std::string FullGeneral(double value, int precision) {
  char buffer[64];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
  // to_chars writes no terminating null, so the string must be bounded by the end pointer it
  // returns.
  return std::string(buffer, result.ptr);
}

// Whole numbers are printed digit by digit; they must come out as the general conversion prints them.
TEST(ZelcorNumberPrintTest, WholeNumbersPrintAsTheGeneralConversion) {
  // Many values lie next to the point where general notation turns to an exponent: at precision 7,
  // 9999999 prints as its digits but 1e7 as 1e+07. Negative zero must keep its sign.
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           7.0,
                           10.0,
                           99.0,
                           100.0,
                           9999999,
                           1e7,
                           -9999999,
                           -1e7,
                           12345678,
                           123456789,
                           1e15 - 1,
                           1e15,
                           -1e15,
                           1e16,
                           4503599627370496.0,
                           0.5,
                           -2.5,
                           1e300,
                           123.0};
  for (int precision = 1; precision <= 17; ++precision) {
    for (double value : values) {
      EXPECT_EQ(ZelcorNumberText::PrintGeneral(value, precision), FullGeneral(value, precision))
          << value << " at " << precision;
      EXPECT_EQ(ZelcorNumberText::GeneralText(value, precision).GetUTF8String(), FullGeneral(value, precision))
          << value << " at " << precision;
    }
  }
}

}  // namespace
