/*
 * Runs the arithmetic and statistics functions over tables of cases, written in formula order and
 * reversed by RunCases before the call. Numeric results are compared exactly, so the expected
 * values include the effects of double arithmetic. A small tolerance shows up in ties, near-zero
 * values and the whole-number check of Round. Nil entries and random numbers have tests of their
 * own.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/functions/ZelcorFunctionTestSupport.h"

namespace {

using namespace ZelcorFunctionTest;

const char* const kNotAnInteger = "zq14f6kZelcorNotAIntegerErrorKey";

// Text that is no number adds nothing to Sum but still counts in Average: (1 + 2) / 3 = 1. An
// empty cell is read as 0, so 2, 4 and two empty cells average 6 / 4 = 1.5, and an empty cell
// beats negatives in Max. With no number at all, Max and Min give 0. In Max(2.000000005, 2) the 2
// is met first, and a gain of 5e-9 is too small to replace it.
TEST(ZelcorMathFunctionTest, SumAverageMaxMin) {
  RunCases({
      {"sum reads numeric texts and skips others", kZelcorSumFunctionBoss, {N(1), S("2"), S("abc")}, Number(3)},
      {"sum of a text alone", kZelcorSumFunctionBoss, {S("abc")}, Number(0)},
      {"sum of an empty cell", kZelcorSumFunctionBoss, {S(""), N(4)}, Number(4)},
      {"average counts non-numbers", kZelcorAverageFunctionBoss, {N(1), N(2), S("abc")}, Number(1)},
      {"average over empty cells", kZelcorAverageFunctionBoss, {N(2), N(4), S(""), S("")}, Number(1.5)},
      {"max of negatives", kZelcorMaxFunctionBoss, {N(-5), N(-3)}, Number(-3)},
      {"max with an empty cell", kZelcorMaxFunctionBoss, {N(-5), N(-3), S("")}, Number(0)},
      {"max of texts only", kZelcorMaxFunctionBoss, {S("abc"), S("x")}, Number(0)},
      {"min", kZelcorMinFunctionBoss, {N(3), S("1.5"), N(2)}, Number(1.5)},
      {"min of texts only", kZelcorMinFunctionBoss, {S("abc")}, Number(0)},
      // Within the tolerance the value written last is met first and stays.
      {"min keeps the last written of near ties", kZelcorMinFunctionBoss, {N(2), N(2.000000005)}, Number(2.000000005)},
      {"max keeps the last written of near ties", kZelcorMaxFunctionBoss, {N(2.000000005), N(2)}, Number(2)},
      {"max beyond the tolerance", kZelcorMaxFunctionBoss, {N(2), N(2.00000002)}, Number(2.00000002)},
  });
}

// A nil entry ends the walk: the result covers the entries before it (vector order), and Average
// still divides by the whole count.
TEST(ZelcorMathFunctionTest, NilArgumentEndsTheWalk) {
  ZelcorNumberTerm three(3), four(4);
  // The walk starts at the first entry here, unlike in And and Or: it sees 3, stops at nil and
  // does not reach 4. Average then gives 3 / 3 = 1, dividing by all three entries.
  std::vector<ZelcorTerm*> arguments = {&three, nullptr, &four};
  struct Row {
    ClassID function;
    double expected;
  };
  for (const Row& row : std::vector<Row>{{kZelcorSumFunctionBoss, 3},
                                         {kZelcorAverageFunctionBoss, 1},
                                         {kZelcorMaxFunctionBoss, 3},
                                         {kZelcorMinFunctionBoss, 3}}) {
    InterfacePtr<IZelcorFunction> function = QueryFunction(row.function);
    ASSERT_NE(function, nullptr);
    std::unique_ptr<ZelcorTerm> result = Evaluate(function, arguments);
    ExpectResult(result.get(), Number(row.expected));
  }
}

// Mod takes the sign of the dividend: -7 and 3 give -1, 7 and -3 give 1. A divisor of 5e-9 or an
// empty cell counts as zero and gives the same error as 0. Sqrt treats values within the tolerance
// as 0, so 1e-9 gives 0 and not its root of about 0.00003. Abs keeps such values: -5e-9 becomes
// 5e-9.
TEST(ZelcorMathFunctionTest, AbsSqrtMod) {
  RunCases({
      {"abs", kZelcorAbsFunctionBoss, {N(-3)}, Number(3)},
      {"abs of a numeric text", kZelcorAbsFunctionBoss, {S("-2.5")}, Number(2.5)},
      {"abs near zero is never negative", kZelcorAbsFunctionBoss, {N(-0.000000005)}, Number(0.000000005)},
      {"abs of a text", kZelcorAbsFunctionBoss, {S("abc")}, Error(kZelcorNotANumberError, "\"abc\"")},
      {"sqrt", kZelcorSqrtFunctionBoss, {N(4)}, Number(2)},
      {"sqrt of a negative", kZelcorSqrtFunctionBoss, {N(-4)}, Error(kZelcorNegativeNumberError, "-4")},
      {"sqrt of a tiny negative is 0", kZelcorSqrtFunctionBoss, {N(-0.000000001)}, Number(0)},
      {"sqrt of a tiny positive is 0", kZelcorSqrtFunctionBoss, {N(0.000000001)}, Number(0)},
      {"sqrt of a text", kZelcorSqrtFunctionBoss, {S("x")}, Error(kZelcorNotANumberError, "\"x\"")},
      {"mod of a negative dividend", kZelcorModFunctionBoss, {N(-7), N(3)}, Number(-1)},
      {"mod of a negative divisor", kZelcorModFunctionBoss, {N(7), N(-3)}, Number(1)},
      {"mod of fractions", kZelcorModFunctionBoss, {N(7.5), N(2)}, Number(1.5)},
      {"mod by zero", kZelcorModFunctionBoss, {N(5), N(0)}, Error(ErrorCode(0x14F625), "")},
      {"mod by a divisor within the tolerance",
       kZelcorModFunctionBoss,
       {N(5), N(5e-9)},
       Error(ErrorCode(0x14F625), "")},
      {"mod by an empty cell", kZelcorModFunctionBoss, {N(5), S("")}, Error(ErrorCode(0x14F625), "")},
      {"mod tests the dividend first",
       kZelcorModFunctionBoss,
       {S("a"), S("b")},
       Error(kZelcorNotANumberError, "\"a\"")},
      {"mod with a text divisor", kZelcorModFunctionBoss, {N(5), S("b")}, Error(kZelcorNotANumberError, "\"b\"")},
  });
}

TEST(ZelcorMathFunctionTest, Round) {
  RunCases({
      {"halves up", kZelcorRoundFunctionBoss, {N(2.5), N(0)}, Number(3)},
      {"negative halves up", kZelcorRoundFunctionBoss, {N(-2.5), N(0)}, Number(-2)},
      {"negative below half", kZelcorRoundFunctionBoss, {N(-2.4), N(0)}, Number(-2)},
      {"two decimals", kZelcorRoundFunctionBoss, {N(2.345), N(2)}, Number(2.35)},
      {"binary representation of 1.005", kZelcorRoundFunctionBoss, {N(1.005), N(2)}, Number(1)},
      {"negative decimals", kZelcorRoundFunctionBoss, {N(1234.5678), N(-2)}, Number(1200)},
      {"large value", kZelcorRoundFunctionBoss, {N(3e9), N(0)}, Number(3e9)},
      {"decimals not whole",
       kZelcorRoundFunctionBoss,
       {N(1), N(0.5)},
       KeyError(kZelcorNotAIntegerError, kNotAnInteger)},
      {"decimals nearly whole use their own power",
       kZelcorRoundFunctionBoss,
       {N(1), N(2.000000001)},
       Number(std::floor(1 * std::pow(10.0, 2.000000001) + 0.5) / std::pow(10.0, 2.000000001))},
      {"decimals beyond int32",
       kZelcorRoundFunctionBoss,
       {N(1), N(1e10)},
       KeyError(kZelcorNotAIntegerError, kNotAnInteger)},
      {"decimals far below int32",
       kZelcorRoundFunctionBoss,
       {N(1), N(-1e300)},
       KeyError(kZelcorNotAIntegerError, kNotAnInteger)},
      // Scales a double cannot hold: more decimals than x has leave it, a power above every double gives 0.
      {"more decimals than a double holds", kZelcorRoundFunctionBoss, {N(1.25), N(400)}, Number(1.25)},
      {"rounding to 10^400", kZelcorRoundFunctionBoss, {N(12345), N(-400)}, Number(0)},
      {"text x", kZelcorRoundFunctionBoss, {S("x"), S("y")}, Error(kZelcorNotANumberError, "\"x\"")},
      {"text decimals", kZelcorRoundFunctionBoss, {N(1), S("y")}, Error(kZelcorNotANumberError, "\"y\"")},
      {"numeric texts", kZelcorRoundFunctionBoss, {S("2.345"), S("2")}, Number(2.35)},
  });
}

TEST(ZelcorMathFunctionTest, PiAndRand) {
  RunCases({{"pi", kZelcorPiFunctionBoss, {}, Number(3.141592653589793)},
            {"pi ignores arguments", kZelcorPiFunctionBoss, {N(1), N(2), N(3)}, Number(3.141592653589793)}});

  // Rand follows the platform generator's sequence, scaled by RAND_MAX into [0, 1].
  InterfacePtr<IZelcorFunction> rand = QueryFunction(kZelcorRandFunctionBoss);
  ASSERT_NE(rand, nullptr);
  // Both expected values are drawn first, then the same seed restarts the sequence. Each
  // evaluation must take exactly one number from the generator, and nothing else may draw from it
  // in between, or the second value no longer matches.
  std::srand(7);
  const double first = static_cast<double>(std::rand()) / RAND_MAX;
  const double second = static_cast<double>(std::rand()) / RAND_MAX;
  std::srand(7);
  std::vector<ZelcorTerm*> none;
  for (double expected : {first, second}) {
    std::unique_ptr<ZelcorTerm> result = Evaluate(rand, none);
    ExpectResult(result.get(), Number(expected));
    EXPECT_GE(expected, 0.0);
    EXPECT_LE(expected, 1.0);
  }
}

}  // namespace
