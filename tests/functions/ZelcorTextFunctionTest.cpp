/*
 * Runs the functions that make, join, measure, convert and compare texts, most of them through
 * tables of rows given to RunCases. Expected texts are UTF-8 literals, so characters beyond ASCII
 * appear as byte escapes. Joining a range is tested apart from the tables, because there the order
 * in which the arguments arrive is itself under test, and the vector goes to Evaluate directly.
 */
#include <gtest/gtest.h>

#include "tests/functions/ZelcorFunctionTestSupport.h"

namespace {

using namespace ZelcorFunctionTest;

// U+1D11E (musical G clef), outside the basic plane: one character, two UTF-16 units.
const char* const kClef = "\xF0\x9D\x84\x9E";

// Accepted codes run from 1 to 0x10FFFF without the surrogates 0xD800 to 0xDFFF, which are halves
// of UTF-16 pairs and not characters. Rows stand at both ends of the surrogate gap and on either
// side of the upper limit.
TEST(ZelcorTextFunctionTest, Char) {
  // Errors show the code in decimal, however the row writes it: 0x110000 is reported as 1114112.
  RunCases({
      {"a code", kZelcorCharFunctionBoss, {N(65)}, Text("A")},
      {"a code is truncated", kZelcorCharFunctionBoss, {N(65.9)}, Text("A")},
      {"a numeric text", kZelcorCharFunctionBoss, {S("66")}, Text("B")},
      {"outside the basic plane", kZelcorCharFunctionBoss, {N(0x1D11E)}, Text(kClef)},
      {"the last code point", kZelcorCharFunctionBoss, {N(0x10FFFF)}, Text("\xF4\x8F\xBF\xBF")},
      {"zero", kZelcorCharFunctionBoss, {N(0)}, Error(kZelcorNotANaturalNumberError, "0")},
      {"negative", kZelcorCharFunctionBoss, {N(-3)}, Error(kZelcorNotANaturalNumberError, "-3")},
      {"a text", kZelcorCharFunctionBoss, {S("x")}, Error(kZelcorNotANaturalNumberError, "\"x\"")},
      {"beyond U+10FFFF", kZelcorCharFunctionBoss, {N(0x110000)}, Error(kZelcorNotANaturalNumberError, "1114112")},
      {"beyond int32", kZelcorCharFunctionBoss, {N(1e12)}, Error(kZelcorNotANaturalNumberError, "1e+12")},
      {"a surrogate", kZelcorCharFunctionBoss, {N(0xD800)}, Error(kZelcorNotANaturalNumberError, "55296")},
      {"the last surrogate", kZelcorCharFunctionBoss, {N(0xDFFF)}, Error(kZelcorNotANaturalNumberError, "57343")},
      {"after the surrogates", kZelcorCharFunctionBoss, {N(0xE000)}, Text("\xEE\x80\x80")},
  });
}

// Numbers become text before they are joined or measured. A third is written with seven decimals
// as "0.3333333", which is why its length is 9, and 1e10 turns into "1e+10".
TEST(ZelcorTextFunctionTest, ConcatenateLenTextValue) {
  // The clef row has a length of 3, although the same text takes 4 UTF-16 units and 6 UTF-8 bytes.
  // VALUE reads an empty text as 0 and "50%" as 0.5, but a word is an error.
  RunCases({
      {"concatenate in formula order", kZelcorConcatenateFunctionBoss, {S("a"), N(1.5), S("b")}, Text("a1.5b")},
      {"concatenate a third", kZelcorConcatenateFunctionBoss, {N(1.0 / 3)}, Text("0.3333333")},
      {"concatenate one text", kZelcorConcatenateFunctionBoss, {S("x\"y")}, Text("x\"y")},
      {"len of empty", kZelcorLenFunctionBoss, {S("")}, Number(0)},
      {"len of a number", kZelcorLenFunctionBoss, {N(1234.5)}, Number(6)},
      {"len of a third", kZelcorLenFunctionBoss, {N(1.0 / 3)}, Number(9)},
      {"len counts a character outside the basic plane once",
       kZelcorLenFunctionBoss,
       {S(std::string("a") + kClef + "b")},
       Number(3)},
      {"text of a number", kZelcorTextFunctionBoss, {N(12)}, Text("12")},
      {"text of 1e10", kZelcorTextFunctionBoss, {N(1e10)}, Text("1e+10")},
      {"text of a text", kZelcorTextFunctionBoss, {S(" a ")}, Text(" a ")},
      {"value of a text", kZelcorValueFunctionBoss, {S("12.5")}, Number(12.5)},
      {"value of a percentage", kZelcorValueFunctionBoss, {S("50%")}, Number(0.5)},
      {"value of empty", kZelcorValueFunctionBoss, {S("")}, Number(0)},
      {"value of a number", kZelcorValueFunctionBoss, {N(-4)}, Number(-4)},
      {"value of a word", kZelcorValueFunctionBoss, {S("abc")}, Error(kZelcorNotANumberError, "\"abc\"")},
  });
}

// The engine hands a range's cells over so that walking the vector from its end joins them in
// reading order: CONCATENATE(A1:C1; "x") with A1:C1 = a, b, c arrives as "x", c, b, a.
TEST(ZelcorTextFunctionTest, ConcatenateJoinsARangeInReadingOrder) {
  InterfacePtr<IZelcorFunction> concatenate = QueryFunction(kZelcorConcatenateFunctionBoss);
  ASSERT_NE(concatenate, nullptr);
  // Written last argument first, as the engine delivers them, whereas the table rows are in
  // formula order.
  Arguments fromEngine({S("x"), S("c"), S("b"), S("a")});
  ExpectResult(Evaluate(concatenate, fromEngine.Get()).get(), Text("abcx"));

  // A nil entry ends the join; what was joined before it is the result.
  ZelcorStringTerm a(WideString("a")), b(WideString("b"));
  // Walked from the end, this gives "a", then the nil, so "b" is not reached. The vector holds
  // bare pointers to the two local terms, which must outlive the call.
  std::vector<ZelcorTerm*> withNil = {&b, nullptr, &a};
  ExpectResult(Evaluate(concatenate, withNil).get(), Text("a"));
}

// Case changes reach beyond ASCII, as the accented letter shows. TRIM strips plain spaces at the
// ends only and keeps inner ones. PROPER raises a letter at the beginning or after a space, tab or
// line feed, but not after a hyphen or carriage return, and leaves the remaining letters alone:
// "hello wORLD" becomes "Hello WORLD".
TEST(ZelcorTextFunctionTest, CaseTrimProperExact) {
  // The no-break space literals are split before "a" because a hex escape takes in every hex digit
  // that follows, and "a" is one. EXACT compares arguments as texts, so 1 equals "1", and answers
  // with the number 1 or 0.
  RunCases({
      {"upper", kZelcorUpperFunctionBoss, {S("abc \xC3\xA9")}, Text("ABC \xC3\x89")},
      {"upper without letters", kZelcorUpperFunctionBoss, {S("12-3")}, Text("12-3")},
      {"lower", kZelcorLowerFunctionBoss, {S("ABC \xC3\x89")}, Text("abc \xC3\xA9")},
      {"lower of a number", kZelcorLowerFunctionBoss, {N(1e10)}, Text("1e+10")},
      {"trim both ends", kZelcorTrimFunctionBoss, {S("  a  b  ")}, Text("a  b")},
      {"trim spaces only", kZelcorTrimFunctionBoss, {S("   ")}, Text("")},
      {"trim empty", kZelcorTrimFunctionBoss, {S("")}, Text("")},
      {"trim keeps a tab", kZelcorTrimFunctionBoss, {S("\ta ")}, Text("\ta")},
      {"trim keeps a no-break space",
       kZelcorTrimFunctionBoss,
       {S("\xC2\xA0"
          "a")},
       Text("\xC2\xA0"
            "a")},
      {"trim nothing to strip", kZelcorTrimFunctionBoss, {S("a b")}, Text("a b")},
      {"proper", kZelcorProperFunctionBoss, {S("hello wORLD")}, Text("Hello WORLD")},
      {"proper after a hyphen", kZelcorProperFunctionBoss, {S("jean-paul")}, Text("Jean-paul")},
      {"proper after a digit", kZelcorProperFunctionBoss, {S("1st place")}, Text("1st Place")},
      {"proper after tab and line feed", kZelcorProperFunctionBoss, {S("a\tb\nc")}, Text("A\tB\nC")},
      {"proper after a carriage return", kZelcorProperFunctionBoss, {S("a\rb")}, Text("A\rb")},
      {"proper of empty", kZelcorProperFunctionBoss, {S("")}, Text("")},
      {"exact differs in case", kZelcorExactFunctionBoss, {S("a"), S("A")}, Number(0)},
      {"exact of a number and its text", kZelcorExactFunctionBoss, {N(1), S("1")}, Number(1)},
      {"exact of empty texts", kZelcorExactFunctionBoss, {S(""), S("")}, Number(1)},
      {"exact of a prefix", kZelcorExactFunctionBoss, {S("ab"), S("abc")}, Number(0)},
  });
}

}  // namespace
