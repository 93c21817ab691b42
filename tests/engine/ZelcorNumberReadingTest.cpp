/*
 * Checks how text is read as a number by string terms, by the helper for function arguments and by
 * the prefix conversion beneath. ExpectReadings runs one table of cases, first under the current
 * locale and then under another, so both tests hold the reader to the same values. Two more tests
 * generate texts and compare two readings of each: the helper against the term, and the conversion
 * of short decimals against std::from_chars. Their seeds are fixed, so a failing text turns up
 * again on the next run.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "src/functions/ZelcorFunctionUtils.h"
#include "tests/engine/ZelcorEngineTestUtils.h"

namespace {

struct ReadCase {
  const char* name;
  const char* text;
  double value;
  // Not the same as a value of 0: an empty text, a lone plus and a lone point read as 0 without an
  // error, while letters or a blank alone are errors.
  bool error;
  // With 0 for both symbols the term falls back on a point for decimals and a comma for groups, as
  // the currency case shows.
  char32_t decimal;
  char32_t thousands;
  // The # stands for the number. Under (#) a minus sign no longer negates: (12) reads as -12, but
  // -12 reads as 12.
  const char* negativeFormat;
};

// The reader skips to the first number and stops at the first character that cannot continue it,
// so 12 Euro gives 12 and 1.2.3 gives 1.2. A percent sign after the number divides by 100 once,
// which makes 5%% read as 0.05. Overflow gives infinity and underflow 0, both without an error.
std::vector<ReadCase> Cases() {
  // A symbol may itself be a digit, and then it loses its value as one: with 1 as the decimal
  // symbol, 123 reads as .23, and with 2 as the thousands symbol it reads as 13.
  return {
      {"empty", "", 0, false, 0, 0, "-#"},
      {"letters", "abc", 0, true, 0, 0, "-#"},
      {"blank", " ", 0, true, 0, 0, "-#"},
      {"currency", "$1,234.50", 1234.5, false, 0, 0, "-#"},
      {"groups anywhere", "1,2,3", 123, false, 0, 0, "-#"},
      {"trailing letters", "12abc", 12, false, 0, 0, "-#"},
      {"unit", "12 Euro", 12, false, 0, 0, "-#"},
      {"leading letter", "E5", 5, false, 0, 0, "-#"},
      {"exponent", "1e3", 1000, false, 0, 0, "-#"},
      {"printed exponent", "1e+07", 1e7, false, 0, 0, "-#"},
      {"percent", "50%", 0.5, false, 0, 0, "-#"},
      {"percent after blank", "50 %", 0.5, false, 0, 0, "-#"},
      {"one percent sign only", "5%%", 0.05, false, 0, 0, "-#"},
      {"blank is no group", "1 000", 1, false, 0, 0, "-#"},
      {"minus", "-12", -12, false, 0, 0, "-#"},
      {"minus with trailing format", "-12", -12, false, 0, 0, "#-"},
      {"minus with empty format", "-12", -12, false, 0, 0, ""},
      {"second minus ends", "1-2", 1, false, 0, 0, "-#"},
      {"second point ends", "1.2.3", 1.2, false, 0, 0, "-#"},
      {"brackets", "(12)", -12, false, 0, 0, "(#)"},
      {"open bracket only", "(12", 12, false, 0, 0, "(#)"},
      {"blank after bracket", "( 12)", 12, false, 0, 0, "(#)"},
      {"minus skipped in brackets mode", "-12", 12, false, 0, 0, "(#)"},
      {"minus ends in brackets mode", "1e-5", 1, false, 0, 0, "(#)"},
      {"comma decimal", "1.234,5", 1234.5, false, U',', U'.', "-#"},
      {"default thousands", "1,000", 1000, false, 0, 0, "-#"},
      {"lone plus", "+", 0, false, 0, 0, "-#"},
      {"lone point", ".", 0, false, 0, 0, "-#"},
      {"huge", "1e999", HUGE_VAL, false, 0, 0, "-#"},
      {"tiny", "1e-999", 0, false, 0, 0, "-#"},
      // Numbers longer than the reader holds in place.
      {"seventy digits", "1000000000000000000000000000000000000000000000000000000000000000000000", 1e69, false, 0, 0,
       "-#"},
      {"long with groups and a fraction",
       "1,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000.5 kg", 1e69,
       false, 0, 0, "-#"},
      {"long in brackets", "(0.000000000000000000000000000000000000000000000000000000000000000000000025)", -2.5e-71,
       false, 0, 0, "(#)"},
      {"superscript digit is a number", "\xC2\xB2", 0, false, 0, 0, "-#"},
      {"plain digits", "0042", 42, false, 0, 0, "(#)"},
      {"fifteen digits", "123456789012345", 123456789012345.0, false, 0, 0, "-#"},
      {"sixteen digits", "1234567890123456", 1234567890123456.0, false, 0, 0, "-#"},
      {"digit as decimal symbol", "123", 0.23, false, U'1', 0, "-#"},
      {"printed places", "2.00", 2, false, 0, 0, "-#"},
      {"comma as decimal symbol", "1,5", 1.5, false, U',', U'.', "-#"},
      {"point at the end", "5.", 5, false, 0, 0, "-#"},
      {"two points", "1.2.3", 1.2, false, 0, 0, "-#"},
      {"digit as thousands symbol", "123", 13, false, 0, U'2', "-#"},
  };
}

// Reads each text with and without an error pointer, since the value must not depend on whether
// the caller asks for the error, and checks that CanGetAsNumber agrees with the flag.
void ExpectReadings() {
  for (const ReadCase& c : Cases()) {
    ZelcorStringTerm term(WideString(c.text), UTF32TextChar(c.decimal), UTF32TextChar(c.thousands),
                          WideString(c.negativeFormat));
    int16 error = 0;
    // Allows four units in the last place; the test of short decimals below is the one that
    // compares bits.
    EXPECT_DOUBLE_EQ(term.GetAsNumber(&error), c.value) << c.name;
    EXPECT_EQ(error != 0, c.error) << c.name;
    EXPECT_EQ(term.CanGetAsNumber() != 0, !c.error) << c.name;
    EXPECT_DOUBLE_EQ(term.GetAsNumber(nullptr), c.value) << c.name;
  }
}

TEST(ZelcorNumberReadingTest, ReadsTheFirstNumberInText) { ExpectReadings(); }

// The functions read their arguments with plain digits taken apart: the same value as the term's own reading.
TEST(ZelcorNumberReadingTest, FunctionsReadTextsAsTheTermReadsThem) {
  struct Case {
    const char* text;
    char32_t decimal;
    char32_t thousands;
  };
  // Fifteen digits stay below 2^53 and so are exact in a double, while sixteen may not be, hence
  // cases on both sides of that length. Symbols that are digits, or one symbol in both roles, make
  // texts that look plain but must not be read as plain digits.
  const Case cases[] = {
      {"0", 0, 0},
      {"7", 0, 0},
      {"0042", 0, 0},
      {"123456789012345", 0, 0},
      {"1234567890123456", 0, 0},
      {"99999999999999999999", 0, 0},
      {"12", U'1', 0},
      {"121", 0, U'1'},
      {"12", U',', U'.'},
      {"1 2", 0, 0},
      {"12a", 0, 0},
      {"2.00", 0, 0},
      {"0.1", 0, 0},
      {"123456789.012345", 0, 0},
      {"1234567890.123456", 0, 0},
      {"0.000000000000003", 0, 0},
      {"9.87654321", 0, 0},
      {"2,5", U',', U'.'},
      {"2.5", U',', U'.'},
      {"2.5", U'.', U'.'},
      {"1.2.3", 0, 0},
      {".5", 0, 0},
      {"5.", 0, 0},
      {"2.5", U'5', 0},
      {"\xD9\xA3", 0, 0},  // an Arabic-Indic three
      {"", 0, 0},
      {"x", 0, 0},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Numbers of every length and every place of the point, from a fixed sequence.
  std::vector<std::string> made;
  uint64 seed = 12345;
  for (int n = 0; n < 3000; ++n) {
    // Unsigned arithmetic wraps at 64 bits, so the sequence is the same on each run.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The high bits are used because the low bits of such a generator repeat after short periods.
    // Lengths run from 1 to 16.
    const size_t length = 1 + (seed >> 33) % 16;
    std::string text;
    for (size_t i = 0; i < length; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      text.push_back(static_cast<char>('0' + (seed >> 33) % 10));
    }
    // The point goes after 1 to length - 1 digits, so it has a digit on both sides: four digits
    // allow places 1 to 3. A single digit gets no point, which also avoids a remainder by zero.
    if (length > 1) text.insert(text.begin() + static_cast<std::ptrdiff_t>(1 + (seed >> 40) % (length - 1)), '.');
    made.push_back(text);
  }
  // The pointers are taken only now that made is complete, because a growing vector moves its
  // strings and would leave them dangling. For the same reason made must not change while all is
  // in use.
  for (const std::string& text : made) all.push_back(Case{text.c_str(), 0, 0});
  for (const Case& c : all) {
    ZelcorStringTerm term(WideString(c.text), UTF32TextChar(c.decimal), UTF32TextChar(c.thousands), WideString("-#"));
    int16 error = 0;
    const double expected = term.GetAsNumber(&error);
    // No text in the list has a minus sign, so -1 cannot be a correct reading and an output left
    // unwritten would show.
    PMReal value = -1;
    const bool16 read = ZelcorFunctionUtils::ReadNumber(&term, &value);
    EXPECT_EQ(read != 0, error == 0) << c.text;
    if (read) {
      EXPECT_EQ(value, expected) << c.text;
    }
  }
}

// Short decimals are read by a division of their digits; every one must come out as the full
// conversion rounds it, bit for bit, and the sign of a zero too.
TEST(ZelcorNumberReadingTest, ShortDecimalsRoundAsTheFullConversion) {
  // The fixed texts cover signs, a point with no digit on one side, signed zeros, the full fifteen
  // digits, and decimals such as 2.675 and 1.005 that have no exact binary form.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "+0",
                                    "0.1",
                                    "0.2",
                                    "0.3",
                                    "-0.0",
                                    "1.",
                                    ".5",
                                    "-.5",
                                    "+.25",
                                    "999999999999999",
                                    "99999999999999.9",
                                    "0.000000000000001",
                                    "123456.789012345",
                                    "9007199254740.993",
                                    "1.7976931348623",
                                    "-4.35",
                                    "2.675",
                                    "1.005",
                                    "0.1000000000"};
  uint64 seed = 12345;
  // The seed is captured by reference, so each call moves the sequence on by one step.
  auto next = [&seed]() {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 33;
  };
  for (int i = 0; i < 20000; ++i) {
    // With at most fifteen digits, both the digits taken as a whole number and the power of ten
    // are exact doubles, so one division rounds just once: 2.675 is 2675 / 1000.
    const int digits = 1 + static_cast<int>(next() % 15);
    // Place 0 puts the point before the first digit. A place equal to digits is never reached by
    // the loop below, and the text is then a whole number.
    const int point = static_cast<int>(next() % (digits + 1));
    std::string text = next() % 4 == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point) text.push_back('.');
      text.push_back(static_cast<char>('0' + next() % 10));
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    double expected = 0;
    // from_chars does not accept a leading plus, so the sign is skipped here and applied
    // afterwards; negating the 0 read from -0 gives the negative zero that is wanted.
    const char* begin = text.c_str() + (text[0] == '+' || text[0] == '-' ? 1 : 0);
    std::from_chars(begin, text.c_str() + text.size(), expected);
    if (text[0] == '-') expected = -expected;
    const std::u32string chars(text.begin(), text.end());
    const double value = ZelcorNumberText::ConvertPrefix(chars);
    // Compares bytes because == takes 0.0 and -0.0 for equal.
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
    // A cell's text of digits reads the same way.
    if (text[0] == '-' || text[0] == '+') continue;
    ZelcorStringTerm cell{WideString(text)};
    const double read = cell.GetAsNumber(nullptr);
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text;
  }
}

// The decimal point of the formula language is "." whatever the process locale says.
TEST(ZelcorNumberReadingTest, IgnoresTheProcessLocale) {
  // The German and French locales write a decimal comma and are tried first; C.UTF-8 keeps the
  // point and comes last.
  const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"};
  // Copied into a string at once, since a later setlocale call may overwrite the storage behind
  // the returned pointer.
  std::string previous = std::setlocale(LC_ALL, nullptr);
  bool changed = false;
  for (const char* name : locales) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      changed = true;
      break;
    }
  }
  // Skipping here leaves nothing to restore, as no call has changed the locale.
  if (!changed) GTEST_SKIP() << "no other locale installed";
  ExpectReadings();
  InterfacePtr<IZelcorFormula> formula = zelcor_test::NewFormula();
  EXPECT_EQ(formula->SetString(WideString("1.5+0.25"), nullptr, nullptr), kSuccess);
  // The terms are listed in postfix order, operands ahead of their operator.
  EXPECT_EQ(zelcor_test::DescribeList(formula.get()), "1.5 0.25 +");
  EXPECT_EQ(zelcor_test::UTF8(formula->GetString()), "1.5+0.25");
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above use EXPECT, which lets control get here even when one fails.
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
