/*
 * Runs the logical functions over tables of cases and checks the returned term. RunCases takes
 * arguments in formula order and reverses them for the call, whereas the tests for nil entries and
 * for a cell range build the vector by hand, because there the order itself is what matters. Truth
 * values come back as the numbers 1 and 0.
 */
#include <gtest/gtest.h>

#include "tests/functions/ZelcorFunctionTestSupport.h"

namespace {

using namespace ZelcorFunctionTest;

const char* const kNotAStringOrANumber = "zq14f6kZelcorNotAStringOrANumberErrorKey";

// A number is false when its size is below 1e-8, so 1e-8 itself and -2 count as true and 5e-9 as
// false. And starts from true, Or from false, and both skip text that is no number, so And of
// texts only gives 1. An empty cell is not skipped: it reads as 0 and makes And false.
TEST(ZelcorLogicalFunctionTest, TrueFalseAndOrNot) {
  RunCases({
      {"true", kZelcorTrueFunctionBoss, {}, Number(1)},
      {"false ignores arguments", kZelcorFalseFunctionBoss, {N(1)}, Number(0)},
      {"and of true values", kZelcorAndFunctionBoss, {N(1), N(-2), N(3)}, Number(1)},
      {"and at the tolerance", kZelcorAndFunctionBoss, {N(1), N(1e-8)}, Number(1)},
      {"and below the tolerance", kZelcorAndFunctionBoss, {N(1), N(5e-9)}, Number(0)},
      {"and skips texts", kZelcorAndFunctionBoss, {N(1), S("abc")}, Number(1)},
      {"and of texts only", kZelcorAndFunctionBoss, {S("x"), S("y")}, Number(1)},
      {"and reads a numeric text", kZelcorAndFunctionBoss, {S("0"), N(1)}, Number(0)},
      {"and reads an empty cell as 0", kZelcorAndFunctionBoss, {N(1), S("")}, Number(0)},
      {"or below the tolerance", kZelcorOrFunctionBoss, {N(0), N(5e-9)}, Number(0)},
      {"or skips texts", kZelcorOrFunctionBoss, {N(0), S("abc")}, Number(0)},
      {"or of one true", kZelcorOrFunctionBoss, {N(0), N(0), S("2")}, Number(1)},
      {"not of 0", kZelcorNotFunctionBoss, {N(0)}, Number(1)},
      {"not below the tolerance", kZelcorNotFunctionBoss, {N(5e-9)}, Number(1)},
      {"not of a number", kZelcorNotFunctionBoss, {N(-1)}, Number(0)},
      {"not of a text", kZelcorNotFunctionBoss, {S("x")}, Error(kZelcorNotALogicalValueError, "\"x\"")},
  });
}

// A nil argument ends the walk of And and Or in formula order, from the vector's end.
TEST(ZelcorLogicalFunctionTest, NilEndsTheWalkOfAndOr) {
  ZelcorNumberTerm zero(0), one(1);
  std::vector<ZelcorTerm*> falseBeforeNil = {&one, nullptr, &zero};
  std::vector<ZelcorTerm*> falseAfterNil = {&zero, nullptr, &one};
  InterfacePtr<IZelcorFunction> andFunction = QueryFunction(kZelcorAndFunctionBoss);
  InterfacePtr<IZelcorFunction> orFunction = QueryFunction(kZelcorOrFunctionBoss);
  ASSERT_NE(andFunction, nullptr);
  ASSERT_NE(orFunction, nullptr);
  // The walk starts at the last entry. In falseBeforeNil it meets zero and then nil, so Or does
  // not see the one; in falseAfterNil it meets one and stops, so And does not see the zero.
  ExpectResult(Evaluate(andFunction, falseBeforeNil).get(), Number(0));
  ExpectResult(Evaluate(andFunction, falseAfterNil).get(), Number(1));
  ExpectResult(Evaluate(orFunction, falseAfterNil).get(), Number(1));
  ExpectResult(Evaluate(orFunction, falseBeforeNil).get(), Number(0));
}

// The chosen branch comes back as text even when it is a number: 5 becomes "5", and 1/3 is written
// with seven decimals. A test that is no number gives an error naming the text instead of picking
// a branch.
TEST(ZelcorLogicalFunctionTest, If) {
  RunCases({
      {"false test gives the else text", kZelcorIfFunctionBoss, {N(0), S("yes"), S("no")}, Text("no")},
      {"true test gives the then text", kZelcorIfFunctionBoss, {N(2), S("yes"), S("no")}, Text("yes")},
      {"a number branch comes back as text", kZelcorIfFunctionBoss, {N(2), N(5), N(6)}, Text("5")},
      {"a branch of 1/3", kZelcorIfFunctionBoss, {N(0), N(1), N(1.0 / 3)}, Text("0.3333333")},
      {"test below the tolerance", kZelcorIfFunctionBoss, {N(5e-9), S("yes"), S("no")}, Text("no")},
      {"numeric text test", kZelcorIfFunctionBoss, {S("1"), S("yes"), S("no")}, Text("yes")},
      {"test that is no number",
       kZelcorIfFunctionBoss,
       {S("maybe"), S("yes"), S("no")},
       Error(kZelcorNotALogicalValueError, "\"maybe\"")},
  });
}

// Values 5e-9 apart count as equal, so neither Less nor Greater holds for them, while 2e-8 apart
// is unequal. Numeric texts compare as numbers: 10 is not less than 9, though as text it would
// sort first. Less answers unusable text with one fixed key, whereas Greater and Equal name the
// text.
TEST(ZelcorLogicalFunctionTest, Comparisons) {
  RunCases({
      {"less", kZelcorLessFunctionBoss, {N(1), N(2)}, Number(1)},
      {"less within the tolerance", kZelcorLessFunctionBoss, {N(1), N(1 + 5e-9)}, Number(0)},
      {"less of equal", kZelcorLessFunctionBoss, {N(2), N(2)}, Number(0)},
      {"less of numeric texts", kZelcorLessFunctionBoss, {S("10"), S("9")}, Number(0)},
      {"less of texts",
       kZelcorLessFunctionBoss,
       {S("a"), S("b")},
       KeyError(kZelcorNotAStringOrANumberError, kNotAStringOrANumber)},
      {"less with a text right",
       kZelcorLessFunctionBoss,
       {N(1), S("b")},
       KeyError(kZelcorNotAStringOrANumberError, kNotAStringOrANumber)},
      {"greater", kZelcorGreaterFunctionBoss, {N(3), N(2)}, Number(1)},
      {"greater within the tolerance", kZelcorGreaterFunctionBoss, {N(1 + 5e-9), N(1)}, Number(0)},
      {"greater names the left of two texts",
       kZelcorGreaterFunctionBoss,
       {S("a"), S("b")},
       Error(kZelcorNotANumberError, "\"a\"")},
      {"greater names the right text",
       kZelcorGreaterFunctionBoss,
       {N(1), S("b")},
       Error(kZelcorNotANumberError, "\"b\"")},
      {"equal within the tolerance", kZelcorEqualFunctionBoss, {N(1), N(1.000000001)}, Number(1)},
      {"equal within 5e-9", kZelcorEqualFunctionBoss, {N(1), N(1 + 5e-9)}, Number(1)},
      {"not equal", kZelcorEqualFunctionBoss, {N(1), N(1.00000002)}, Number(0)},
      {"equal of an empty cell and 0", kZelcorEqualFunctionBoss, {S(""), N(0)}, Number(1)},
      {"equal with a text", kZelcorEqualFunctionBoss, {S("x"), N(0)}, Error(kZelcorNotANumberError, "\"x\"")},
  });
}

// A single two-cell range arrives in reading order, so its second cell is the left operand.
TEST(ZelcorLogicalFunctionTest, ComparisonOfATwoCellRange) {
  InterfacePtr<IZelcorFunction> less = QueryFunction(kZelcorLessFunctionBoss);
  ASSERT_NE(less, nullptr);
  // Passed in vector order, without the reversal of RunCases. The last entry, 2, is the left
  // operand, so the comparison is 2 < 1 and gives 0, where LESS(1, 2) gives 1.
  Arguments cells({S("1"), S("2")});  // A1 = 1, B1 = 2
  ExpectResult(Evaluate(less, cells.Get()).get(), Number(0));
}

// An empty cell counts as a number here, in line with its being read as 0 by And and Equal.
TEST(ZelcorLogicalFunctionTest, IsNumber) {
  RunCases({
      {"a number", kZelcorIsNumberFunctionBoss, {N(3)}, Number(1)},
      {"a numeric text", kZelcorIsNumberFunctionBoss, {S("12.5")}, Number(1)},
      {"a text", kZelcorIsNumberFunctionBoss, {S("abc")}, Number(0)},
      {"an empty cell", kZelcorIsNumberFunctionBoss, {S("")}, Number(1)},
  });
}

}  // namespace
