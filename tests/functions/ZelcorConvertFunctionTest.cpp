/*
 * Runs the unit conversion function through tables of arguments and expected results, then looks
 * into its unit and prefix lookup directly. A conversion takes a number, a source unit and a
 * target unit. Each unit name is matched as a whole first and only then split into a prefix and a
 * unit, and names are case-sensitive. Temperatures go by rules of their own, because their scales
 * do not share a zero point.
 */
#include <gtest/gtest.h>

#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "src/functions/ZelcorConvertFunction.h"
#include "tests/functions/ZelcorFunctionTestSupport.h"

namespace {

using namespace ZelcorFunctionTest;

// Handed to KeyError beside the error code, so a case checks both the code and the key that goes
// with it.
const char* const kUnknownUnit = "zq14f6kZelcorUnknownMeasureUnitErrorKey";
const char* const kDifferentTypes = "zq14f6kZelcorDifferentUnitTypesErrorKey";

TEST(ZelcorConvertFunctionTest, Conversions) {
  // The value is multiplied by the source prefix, divided by the source unit's factor and
  // multiplied by the target's, where a factor says how many of that unit make one standard unit.
  // For km to mi that is 1*1000/1*0.0006213711922, about 0.62137. A target prefix divides: an inch
  // is 1/39.37007874 metres, and dividing by 0.01 gives about 2.54 cm. Some expected values are
  // written as the same chain of steps, because the roundings leave results such as
  // 71.99999999288801 instead of 72.
  RunCases({
      {"kilometres to miles", kZelcorConvertFunctionBoss, {N(1), S("km"), S("mi")}, Number(0.6213711921999999)},
      {"a mile in metres", kZelcorConvertFunctionBoss, {N(1), S("mi"), S("m")}, Number(1 / 0.0006213711922)},
      {"inches to centimetres", kZelcorConvertFunctionBoss, {N(1), S("in"), S("cm")}, Number(2.5400000000101604)},
      {"hours to seconds", kZelcorConvertFunctionBoss, {N(1), S("hr"), S("sec")}, Number(3600)},
      {"inches to pica", kZelcorConvertFunctionBoss, {N(1), S("in"), S("Pica")}, Number(71.99999999288801)},
      {"kilograms to pounds",
       kZelcorConvertFunctionBoss,
       {N(1), S("kg"), S("lbm")},
       Number(1000 * 1.0 / 1.0 * 0.002204622915)},
      {"a second name of a unit",
       kZelcorConvertFunctionBoss,
       {N(2), S("atm"), S("at")},
       Number(2.0 / 9.869233e-06 * 9.869233e-06)},
      {"a numeric text as the number", kZelcorConvertFunctionBoss, {S("5"), S("m"), S("m")}, Number(5)},
      {"a thousandth of a mile",
       kZelcorConvertFunctionBoss,
       {N(1), S("mmi"), S("mi")},
       Number(0.001 / 0.0006213711922 * 0.0006213711922)},
      // "min" is milli-inch, not minutes ("mn").
      {"min is a milli-inch",
       kZelcorConvertFunctionBoss,
       {N(1000), S("min"), S("in")},
       Number(1000 * 0.001 / 39.37007874 * 39.37007874)},
      // "hh" is a unit of its own, "T" the tesla and "Tm" terametres.
      {"hh is a unit", kZelcorConvertFunctionBoss, {N(1), S("hh"), S("J")}, Number(1 / 3.725064308e-07)},
      {"T is the tesla", kZelcorConvertFunctionBoss, {N(1), S("T"), S("ga")}, Number(10000)},
      {"Tm is terametres", kZelcorConvertFunctionBoss, {N(1), S("Tm"), S("m")}, Number(1e12)},
      {"e is a unit, ee deka of it",
       kZelcorConvertFunctionBoss,
       {N(1), S("ee"), S("e")},
       Number(10.0 / 9999995.193 * 9999995.193)},
  });
}

TEST(ZelcorConvertFunctionTest, Temperatures) {
  // A single factor cannot convert between temperature scales, since 0 K is -459.67 F and not 0,
  // so pairs of different scales have their own formulas. A scale converted to itself still takes
  // the general way: its factor of -272.15 is divided out and multiplied back in, which leaves
  // 100.
  RunCases({
      {"celsius to fahrenheit", kZelcorConvertFunctionBoss, {N(100), S("C"), S("F")}, Number(212)},
      {"fah to cel", kZelcorConvertFunctionBoss, {N(212), S("fah"), S("cel")}, Number(100)},
      {"kelvin to fahrenheit", kZelcorConvertFunctionBoss, {N(0), S("K"), S("F")}, Number(-459.66999999999996)},
      {"celsius to kelvin", kZelcorConvertFunctionBoss, {N(0), S("C"), S("kel")}, Number(273.15)},
      {"fahrenheit to kelvin", kZelcorConvertFunctionBoss, {N(32), S("F"), S("K")}, Number(273.15)},
      {"kelvin to celsius", kZelcorConvertFunctionBoss, {N(273.15), S("K"), S("C")}, Number(0)},
      {"celsius to itself by the general formula",
       kZelcorConvertFunctionBoss,
       {N(100), S("C"), S("C")},
       Number(100 * (1.0 / 1.0) / -272.15 * -272.15)},
  });
}

TEST(ZelcorConvertFunctionTest, Errors) {
  // The checks run in a fixed order, and the first to fail decides the error: the number, then
  // whether both units are known, then whether they are of one kind, and last whether a
  // temperature has a prefix. That is why kC to m reports different kinds while kC to F reports an
  // unknown unit. Names are not trimmed or changed in case, and a number given as a unit is simply
  // a name that is not found.
  RunCases({
      {"unknown unit",
       kZelcorConvertFunctionBoss,
       {N(1), S("xyz"), S("m")},
       KeyError(kZelcorUnknownMeasureUnitError, kUnknownUnit)},
      {"unknown target",
       kZelcorConvertFunctionBoss,
       {N(1), S("m"), S("KM")},
       KeyError(kZelcorUnknownMeasureUnitError, kUnknownUnit)},
      {"Km matches nothing",
       kZelcorConvertFunctionBoss,
       {N(1), S("Km"), S("m")},
       KeyError(kZelcorUnknownMeasureUnitError, kUnknownUnit)},
      {"a lone prefix",
       kZelcorConvertFunctionBoss,
       {N(1), S("M"), S("m")},
       KeyError(kZelcorUnknownMeasureUnitError, kUnknownUnit)},
      {"a lone k",
       kZelcorConvertFunctionBoss,
       {N(1), S("k"), S("m")},
       KeyError(kZelcorUnknownMeasureUnitError, kUnknownUnit)},
      {"a leading space",
       kZelcorConvertFunctionBoss,
       {N(1), S(" m"), S("m")},
       KeyError(kZelcorUnknownMeasureUnitError, kUnknownUnit)},
      {"a trailing space",
       kZelcorConvertFunctionBoss,
       {N(1), S("m "), S("m")},
       KeyError(kZelcorUnknownMeasureUnitError, kUnknownUnit)},
      {"an empty unit",
       kZelcorConvertFunctionBoss,
       {N(1), S(""), S("m")},
       KeyError(kZelcorUnknownMeasureUnitError, kUnknownUnit)},
      {"a number as unit",
       kZelcorConvertFunctionBoss,
       {N(1), N(5), S("m")},
       KeyError(kZelcorUnknownMeasureUnitError, kUnknownUnit)},
      {"mass to distance",
       kZelcorConvertFunctionBoss,
       {N(1), S("g"), S("m")},
       KeyError(kZelcorDifferentUnitTypesError, kDifferentTypes)},
      {"a prefixed temperature",
       kZelcorConvertFunctionBoss,
       {N(1), S("kC"), S("F")},
       KeyError(kZelcorUnknownMeasureUnitError, kUnknownUnit)},
      {"a prefixed target temperature",
       kZelcorConvertFunctionBoss,
       {N(1), S("C"), S("mK")},
       KeyError(kZelcorUnknownMeasureUnitError, kUnknownUnit)},
      // Kinds are compared before temperature prefixes are refused.
      {"kinds before prefixes",
       kZelcorConvertFunctionBoss,
       {N(1), S("kC"), S("m")},
       KeyError(kZelcorDifferentUnitTypesError, kDifferentTypes)},
      // The number is tested first.
      {"not a number",
       kZelcorConvertFunctionBoss,
       {S("abc"), S("g"), S("m")},
       Error(kZelcorNotANumberError, "\"abc\"")},
      {"not a number with unknown units",
       kZelcorConvertFunctionBoss,
       {S("abc"), S("q"), S("r")},
       Error(kZelcorNotANumberError, "\"abc\"")},
  });
}

// Unit and prefix lookup by name, through the function object itself.
TEST(ZelcorConvertFunctionTest, UnitAndPrefixLookup) {
  // One object is created and then asked for its function interface. The cast below is valid only
  // while this boss implements that interface with ZelcorConvertFunction.
  InterfacePtr<IPMUnknown> boss(CreateObject(kZelcorConvertFunctionBoss, IID_IPMPERSIST));
  ASSERT_NE(boss, nullptr);
  InterfacePtr<IZelcorFunction> face(boss, IID_IZELCORFUNCTION);
  ASSERT_NE(face, nullptr);
  auto* convert = static_cast<ZelcorConvertFunction*>(face.get());
  struct Row {
    const char* name;
    int32 unit;
    int32 prefix;
  };
  // A unit of -1 means that the whole name is no unit, since 0 is a real one ("g"). For prefixes
  // it is the other way round: 0 means none. A name that is itself a unit reports no prefix, so
  // "T" gives unit 30 and prefix 0, while "Tm" gives no unit and prefix 3. The numbers are
  // positions in the function's tables, so inserting an entry shifts those after it.
  const std::vector<Row> rows = {
      {"g", 0, 0},      {"mi", 6, 0},  {"Nmi", 7, 0},  {"p", 13, 0},  {"hh", 24, 0}, {"h", 29, 0},  {"T", 30, 0},
      {"us_pt", 37, 0}, {"yr", 45, 0}, {"fah", 48, 0}, {"e", 20, 0},  {"", -1, 0},   {"km", -1, 6}, {"Tm", -1, 3},
      {"min", -1, 11},  {"Em", -1, 1}, {"am", -1, 16}, {"xm", -1, 0}, {"KM", -1, 0}, {"c", 21, 0},  {"cm", -1, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(convert->GetUnit(PMString(row.name)), row.unit);
    EXPECT_EQ(convert->GetUnitPrefix(PMString(row.name)), row.prefix);
  }
  // Prefix 0 multiplies by 1, so names without a prefix need no special case in the calculation.
  EXPECT_EQ(ZelcorConvertFunction::prefixMultiplyingValue[0], 1.0);
  // This is the position that "am" reports above, so it ties the lookup to the table of values.
  EXPECT_EQ(ZelcorConvertFunction::prefixMultiplyingValue[16], 1e-18);
  EXPECT_EQ(ZelcorConvertFunction::prefixMultiplyingValue[19], 0.0);
  // Position 48 is "fah". Its entry is 1 K expressed in Fahrenheit, 1*1.8-459.67 = -457.87, and so
  // not a ratio like the factors of other units.
  EXPECT_EQ(ZelcorConvertFunction::unitMultiplierAgainstStandardMeasure[48], -457.87);
}

}  // namespace
