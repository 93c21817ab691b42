/*
 * Checks two steps of number formatting that need no document: placing the digits of a value in a
 * custom picture, and replacing circumflex escapes by the characters they stand for. Picture cases
 * go through a helper that returns the shown text as UTF-8, escape cases through one that converts
 * a string in place and returns its characters. No state is shared, so cases can be added or
 * reordered freely.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/engine/ZelcorFormula.h"

namespace {

// Pictures are written with '.' and ',' whatever the two symbols are; the symbols take their place
// in the output, so "#,##0.00" shows 1234567.891 as 1.234.567,89 when they are swapped.
std::string Custom(const char* format, double value, char32_t decimalSymbol = U'.', char32_t thousandsSymbol = U',') {
  WideString text;
  ZelcorFormula::ApplyCustomFormat(PMString(format), value, UTF32TextChar(decimalSymbol),
                                   UTF32TextChar(thousandsSymbol), text);
  return text.GetUTF8String();
}

// A return of 0 is expected even for an unknown pair or a trailing circumflex, which count as
// ordinary text and not as failures.
std::u32string Converted(const std::u32string& typed) {
  PMString text(typed);
  EXPECT_EQ(ZelcorFormula::ConvertStringFromMetaChars(text), 0);
  return text.GetChars();
}

struct CustomCase {
  const char* name;
  const char* format;
  double value;
  const char* expected;
};

// Digits fill the integer placeholders from the right, and those left over stand before the first
// placeholder: "x00" takes 45 of 12345 and puts 123 after the x. Rounding follows the decimal
// digits as typed, so 1.005 gives 1.01 although its binary value lies slightly below the half.
TEST(ZelcorFormatCustomTest, PicturesPlaceTheDigitsOfTheRoundedValue) {
  const std::vector<CustomCase> cases = {
      // Grouping by a separator between placeholders covers every integer digit.
      {"grouped thousands", "#,##0.00", 1234.5, "1,234.50"},
      {"grouped rounds down", "#,##0.00", 56789.123, "56,789.12"},
      {"grouped below a thousand", "#,##0.00", 234.5, "234.50"},
      {"grouped below one", "#,##0.00", 0.5, "0.50"},
      {"grouped zero", "#,##0.00", 0, "0.00"},
      {"grouped beyond the picture", "#,##0.00", 1234567, "1,234,567.00"},
      {"currency beyond seven digits", "$#,##0.00", 1234567.5, "$1,234,567.50"},
      {"grouped zeros", "0,000", 5, "0,005"},
      {"grouped without fraction", "#,###", 1234567890, "1,234,567,890"},
      // Digits come from the full value, never from an exponent text.
      {"eight digits", "0.00", 12345678, "12345678.00"},
      {"large value", "0", 1e20, "100000000000000000000"},
      {"overflow before the first placeholder", "$###", 1234, "$1234"},
      {"overflow behind a literal prefix", "x00", 12345, "x12345"},
      {"optional fraction", "#.#", 3.14159, "3.1"},
      {"no fraction digit, no point", "#.#", 2, "2"},
      {"fixed fraction", "0.00", 2, "2.00"},
      {"rounds to zero", "0.00", 0.004, "0.00"},
      {"rounds half up", "0.00", 0.005, "0.01"},
      {"exact half rounds up", "0.00", 0.125, "0.13"},
      {"typed half rounds up", "0.00", 1.005, "1.01"},
      {"carry into the integer", "0.0", 9.96, "10.0"},
      {"carry past the first digit", "#", 0.7, "1"},
      {"point without integer digit", "#.00", 0.5, ".50"},
      {"padded integer, rounded fraction", "00.#", 0.25, "00.3"},
      {"nothing to show", "#.##", 0, ""},
      {"tiny value", "0.00", 1e-300, "0.00"},
      {"zero padding", "000", 5, "005"},
      {"literal inside the integer", "000-0000", 5551234, "555-1234"},
      {"quoted unit", "0.0\" kg\"", 12.345, "12.3 kg"},
      {"quoted prefix", "\"USD \"0.00", 5, "USD 5.00"},
      {"quoted zeros are text", "0.0\" 100g\"", 12.36, "12.4 100g"},
      {"open quotation runs to the end", "0\" pcs", 3, "3 pcs"},
      {"fraction literal and second point", "0.0-0.#", 1.234, "1.2-3.4"},
      {"negative value placed by its size", "0.00", -2.5, "2.50"},
      // Without placeholders the picture shows itself.
      {"no placeholder", "N/A", 42, "N/A"},
      {"no placeholder, symbols and quotes", "\"a,b.c\"", 1, "a,b.c"},
      {"empty picture", "", 42, ""},
  };
  for (const CustomCase& c : cases) {
    EXPECT_EQ(Custom(c.format, c.value), c.expected) << c.name;
  }
}

TEST(ZelcorFormatCustomTest, ThePictureShowsTheGivenSymbols) {
  EXPECT_EQ(Custom("#,##0.00", 1234567.891, U',', U'.'), "1.234.567,89");
  // The expected bytes are split into two literals because a hex escape takes in every hex digit
  // that follows it, and \xAB5 would no longer be one byte.
  EXPECT_EQ(Custom("0.0", 2.5, U'\u066B', U' '),
            "2\xD9\xAB"
            "5");
  EXPECT_EQ(Custom("N,A.", 1, U';', U'\''), "N'A;") << "literal pictures convert their symbols too";
}

TEST(ZelcorFormatCustomTest, EscapesFollowTheTable) {
  const std::u32string escapes = U"%-./234678<=>[]^_defhimrsty{|}~";
  const std::u32string characters = {0x2006, 0x00AD, 0x2008, 0x2007, 0x00A9, 0x2004, 0x2005, 0x00A7,
                                     0x00B6, 0x2022, 0x2009, 0x2013, 0x2002, 0x2018, 0x2019, 0x005E,
                                     0x2014, 0x2122, 0x2026, 0x2001, 0x0003, 0x0007, 0x2003, 0x00AE,
                                     0x00A0, 0x0009, 0x0008, 0x201C, 0x200A, 0x201D, 0x2011};
  // A fatal check, because the loop reads both tables by the same index and would run past the end
  // of characters if it were the shorter one.
  ASSERT_EQ(escapes.size(), characters.size());
  for (size_t i = 0; i < escapes.size(); ++i) {
    EXPECT_EQ(Converted(std::u32string(U"a^") + escapes[i] + U"b"), std::u32string(U"a") + characters[i] + U"b")
        << "escape ^" << static_cast<char>(escapes[i]);
  }
  EXPECT_EQ(Converted(U"^t#"), U"\t#");
  EXPECT_EQ(Converted(U"^^t"), U"^t") << "the output is not scanned again";
  EXPECT_EQ(Converted(U"#^"), U"#^") << "a trailing circumflex stays";
  EXPECT_EQ(Converted(U"^"), U"^");
  EXPECT_EQ(Converted(U"^T#"), U"T#") << "letters are case-sensitive; an unknown pair leaves its second character";
  EXPECT_EQ(Converted(U"^\u00E9x"), U"\u00E9x");
  EXPECT_EQ(Converted(U"plain"), U"plain");
}

}  // namespace
