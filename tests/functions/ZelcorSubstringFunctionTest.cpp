/*
 * Runs LEFT, RIGHT, REPT, REPLACE, SUBSTITUTE and SEARCH over tables of literal arguments, with
 * most weight on counts and positions at the edges of their ranges. Each test hands its table to
 * RunCases, where a row holds a label, the class ID of the function, the arguments in formula
 * order and the expected text, number or error. An error row names both the error code and the
 * offending argument as text, with strings in quotes. The tests share no state, so rows and tests
 * can run in any order.
 */
#include <gtest/gtest.h>

#include "tests/functions/ZelcorFunctionTestSupport.h"

namespace {

using namespace ZelcorFunctionTest;

// Builds the long expected text of the REPT limit row. A count of zero or below skips the loop and
// gives an empty string.
std::string Repeat(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// The count is tested before its fraction is dropped. So 0.999999999 passes as close enough to 1
// and then truncates to 0, which gives an empty text, while 0 and 0.5 are errors. A count past the
// end gives the whole text, and 1e300 has to behave the same way although it fits no integer type:
// converting such a double directly to an integer is undefined in C++.
TEST(ZelcorSubstringFunctionTest, LeftRight) {
  // A number in the text argument is turned into its text first: 12345 becomes "12345", whose two
  // leftmost characters are "12".
  RunCases({
      {"left", kZelcorLeftFunctionBoss, {S("abcdef"), N(2)}, Text("ab")},
      {"right", kZelcorRightFunctionBoss, {S("abcdef"), N(2)}, Text("ef")},
      {"left of the whole length", kZelcorLeftFunctionBoss, {S("abcdef"), N(6)}, Text("abcdef")},
      {"left past the end", kZelcorLeftFunctionBoss, {S("abcdef"), N(10)}, Text("abcdef")},
      {"right past the end", kZelcorRightFunctionBoss, {S("abcdef"), N(10)}, Text("abcdef")},
      {"left truncates the count", kZelcorLeftFunctionBoss, {S("abcdef"), N(2.9)}, Text("ab")},
      {"left of a number", kZelcorLeftFunctionBoss, {N(12345), N(2)}, Text("12")},
      {"count within the tolerance below 1", kZelcorLeftFunctionBoss, {S("abc"), N(0.999999999)}, Text("")},
      {"right count within the tolerance below 1", kZelcorRightFunctionBoss, {S("abc"), N(0.999999999)}, Text("")},
      {"count 0", kZelcorLeftFunctionBoss, {S("abc"), N(0)}, Error(kZelcorNotANaturalNumberError, "0")},
      {"count -1", kZelcorRightFunctionBoss, {S("abc"), N(-1)}, Error(kZelcorNotANaturalNumberError, "-1")},
      {"count 0.5", kZelcorLeftFunctionBoss, {S("abc"), N(0.5)}, Error(kZelcorNotANaturalNumberError, "0.5")},
      {"count is a text", kZelcorLeftFunctionBoss, {S("abc"), S("x")}, Error(kZelcorNotANaturalNumberError, "\"x\"")},
      {"count beyond int32", kZelcorLeftFunctionBoss, {S("a"), N(1e300)}, Text("a")},
      {"right count beyond int32", kZelcorRightFunctionBoss, {S("ab"), N(1e300)}, Text("ab")},
  });
}

// Zero is a valid count here, unlike in LEFT, so the errors differ too: -1 is reported as a
// negative number and "x" as not a number. Truncation goes towards zero, which makes -0.5 a count
// of 0 and not an error.
TEST(ZelcorSubstringFunctionTest, Rept) {
  // The limit rows sit on both sides of the boundary: "ab" 524288 times is 1048576 characters and
  // passes, while one repetition more fails with the natural number error. The limit can't rest on
  // the count alone, because an empty text accepts even 1e300.
  RunCases({
      {"three times", kZelcorReptFunctionBoss, {S("ab"), N(3)}, Text("ababab")},
      {"zero times", kZelcorReptFunctionBoss, {S("ab"), N(0)}, Text("")},
      {"a count above -1 truncates to 0", kZelcorReptFunctionBoss, {S("ab"), N(-0.5)}, Text("")},
      {"a negative count", kZelcorReptFunctionBoss, {S("ab"), N(-1)}, Error(kZelcorNegativeNumberError, "-1")},
      {"a text count", kZelcorReptFunctionBoss, {S("ab"), S("x")}, Error(kZelcorNotANumberError, "\"x\"")},
      {"a number repeated", kZelcorReptFunctionBoss, {N(1.5), N(2)}, Text("1.51.5")},
      {"an empty text any number of times", kZelcorReptFunctionBoss, {S(""), N(1e300)}, Text("")},
      {"up to the limit", kZelcorReptFunctionBoss, {S("ab"), N(524288)}, Text(Repeat("ab", 524288))},
      {"past the limit", kZelcorReptFunctionBoss, {S("ab"), N(524289)}, Error(kZelcorNotANaturalNumberError, "524289")},
      {"a huge count", kZelcorReptFunctionBoss, {S("a"), N(1e12)}, Error(kZelcorNotANaturalNumberError, "1e+12")},
  });
}

// Arguments are the text, a position counted from 1, a length and the new text. Position 2 with
// length 3 takes "bcd" out of "abcdef" and leaves "aXef". Position 0 is an error, but 0.5 is
// accepted and truncates to 0, the place before the first character. That place uses up one of the
// length: with length 2 only "a" is removed from "abc", giving "Xbc".
TEST(ZelcorSubstringFunctionTest, Replace) {
  // The position is checked first, so when both are bad the error names "p" and not "l". The row
  // with position 2147483647 and length 5 guards the end of the span: their sum doesn't fit in
  // int32, and a wrapped value would spoil the expected append.
  RunCases({
      {"a span inside", kZelcorReplaceFunctionBoss, {S("abcdef"), N(2), N(3), S("X")}, Text("aXef")},
      {"a span reaching past the end", kZelcorReplaceFunctionBoss, {S("abcdef"), N(5), N(2), S("X")}, Text("abcdX")},
      {"the whole text", kZelcorReplaceFunctionBoss, {S("abcdef"), N(1), N(6), S("X")}, Text("X")},
      {"appending", kZelcorReplaceFunctionBoss, {S("abcdef"), N(7), N(0), S("X")}, Text("abcdefX")},
      {"inserting", kZelcorReplaceFunctionBoss, {S("abcdef"), N(3), N(0), S("X")}, Text("abXcdef")},
      {"a position beyond the end", kZelcorReplaceFunctionBoss, {S("abcdef"), N(10), N(3), S("X")}, Text("abcdefX")},
      {"a position that truncates to 0", kZelcorReplaceFunctionBoss, {S("abc"), N(0.5), N(0), S("X")}, Text("Xabc")},
      {"a position that truncates to 0 with a length",
       kZelcorReplaceFunctionBoss,
       {S("abc"), N(0.5), N(2), S("X")},
       Text("Xbc")},
      {"a number as text", kZelcorReplaceFunctionBoss, {N(12345), N(2), N(1), N(9)}, Text("19345")},
      {"a negative length",
       kZelcorReplaceFunctionBoss,
       {S("abc"), N(1), N(-1), S("X")},
       Error(kZelcorNegativeNumberError, "-1")},
      {"a text length",
       kZelcorReplaceFunctionBoss,
       {S("abc"), N(1), S("l"), S("X")},
       Error(kZelcorNotANumberError, "\"l\"")},
      {"position 0",
       kZelcorReplaceFunctionBoss,
       {S("abc"), N(0), N(1), S("X")},
       Error(kZelcorNotANaturalNumberError, "0")},
      {"position tested before length",
       kZelcorReplaceFunctionBoss,
       {S("abc"), S("p"), S("l"), S("X")},
       Error(kZelcorNotANaturalNumberError, "\"p\"")},
      {"the largest position", kZelcorReplaceFunctionBoss, {S("abc"), N(2147483647), N(5), S("x")}, Text("abcx")},
      {"position and length beyond int32",
       kZelcorReplaceFunctionBoss,
       {S("abc"), N(1e20), N(1e20), S("x")},
       Text("abcx")},
      {"a length beyond int32", kZelcorReplaceFunctionBoss, {S("abc"), N(2), N(1e20), S("x")}, Text("ax")},
  });
}

// The fourth argument picks the one occurrence to replace, counted from 1; the others stay.
// Counting resumes after a whole match: in "aaaa" the second "aa" starts at the third character,
// giving "aaX", where overlapping matches would give "aXa". An empty search text matches nothing
// and leaves the text as it is.
TEST(ZelcorSubstringFunctionTest, Substitute) {
  // An occurrence that doesn't exist, such as the fourth of three or 1e20, returns the text
  // unchanged instead of an error. An occurrence of 0.999999999 acts as the first, unlike the same
  // count in LEFT, which yields nothing.
  RunCases({
      {"the second occurrence", kZelcorSubstituteFunctionBoss, {S("a-b-c-d"), S("-"), S("+"), N(2)}, Text("a-b+c-d")},
      {"the first occurrence", kZelcorSubstituteFunctionBoss, {S("a-b-c-d"), S("-"), S("+"), N(1)}, Text("a+b-c-d")},
      {"no fourth occurrence", kZelcorSubstituteFunctionBoss, {S("a-b-c-d"), S("-"), S("+"), N(4)}, Text("a-b-c-d")},
      {"occurrences do not overlap", kZelcorSubstituteFunctionBoss, {S("aaaa"), S("aa"), S("X"), N(2)}, Text("aaX")},
      {"an empty search text", kZelcorSubstituteFunctionBoss, {S("abc"), S(""), S("X"), N(1)}, Text("abc")},
      {"an empty text", kZelcorSubstituteFunctionBoss, {S(""), S("a"), S("X"), N(1)}, Text("")},
      {"case matters", kZelcorSubstituteFunctionBoss, {S("abc"), S("B"), S("X"), N(1)}, Text("abc")},
      {"an occurrence truncating to 0",
       kZelcorSubstituteFunctionBoss,
       {S("a-b"), S("-"), S("+"), N(0.999999999)},
       Text("a+b")},
      {"occurrence 0",
       kZelcorSubstituteFunctionBoss,
       {S("a-b"), S("-"), S("+"), N(0)},
       Error(kZelcorNotANaturalNumberError, "0")},
      {"an occurrence beyond int32", kZelcorSubstituteFunctionBoss, {S("a-b"), S("-"), S("+"), N(1e20)}, Text("a-b")},
      {"numbers", kZelcorSubstituteFunctionBoss, {N(1212), N(2), N(3), N(2)}, Text("1213")},
  });
}

// The result counts from the beginning of the whole text, not from the start argument: "b" in
// "abcb" from position 3 is found at 4. No match gives 0 and not an error, and so does a start
// past the end, while a start of exactly 0 is rejected.
TEST(ZelcorSubstringFunctionTest, Search) {
  // The last two rows keep huge starts from wrapping round into the text: in the final one "a"
  // would match at position 1 if the start were lost.
  RunCases({
      {"from the start", kZelcorSearchFunctionBoss, {S("b"), S("abcb"), N(1)}, Number(2)},
      {"from position 3", kZelcorSearchFunctionBoss, {S("b"), S("abcb"), N(3)}, Number(4)},
      {"from position 5", kZelcorSearchFunctionBoss, {S("b"), S("abcb"), N(5)}, Number(0)},
      {"case matters", kZelcorSearchFunctionBoss, {S("B"), S("abc"), N(1)}, Number(0)},
      {"a longer search text", kZelcorSearchFunctionBoss, {S("cb"), S("abcb"), N(1)}, Number(3)},
      {"start 0", kZelcorSearchFunctionBoss, {S("b"), S("abc"), N(0)}, Error(kZelcorNotANaturalNumberError, "0")},
      {"a text start",
       kZelcorSearchFunctionBoss,
       {S("b"), S("abc"), S("s")},
       Error(kZelcorNotANaturalNumberError, "\"s\"")},
      // A start that truncates to 0 counts as 1.
      {"a start just below 1", kZelcorSearchFunctionBoss, {S("a"), S("abc"), N(0.999999999)}, Number(1)},
      // An empty search text is found at the start while the start lies within the text plus one.
      {"empty search text", kZelcorSearchFunctionBoss, {S(""), S("abc"), N(2)}, Number(2)},
      {"empty search text after the end", kZelcorSearchFunctionBoss, {S(""), S("abc"), N(4)}, Number(4)},
      {"empty search text beyond", kZelcorSearchFunctionBoss, {S(""), S("abc"), N(5)}, Number(0)},
      {"empty search text, start below 1", kZelcorSearchFunctionBoss, {S(""), S("abc"), N(0.999999999)}, Number(1)},
      {"empty search in empty text", kZelcorSearchFunctionBoss, {S(""), S(""), N(1)}, Number(1)},
      {"a start beyond int32", kZelcorSearchFunctionBoss, {S("a"), S("b"), N(1e20)}, Number(0)},
      {"a start of the largest int32", kZelcorSearchFunctionBoss, {S("a"), S("a"), N(2147483647)}, Number(0)},
  });
}

}  // namespace
