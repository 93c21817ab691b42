#include "src/functions/ZelcorConvertFunction.h"

#include "src/engine/ZelcorTypes.h"

namespace {

// The kind of each unit follows from its index: mass, distance, pressure, force, energy, power,
// magnetism, liquid measure, time, temperature.
constexpr int32 kKindFirstUnit[] = {0, 5, 13, 16, 19, 28, 30, 32, 41, 46};
constexpr int32 kKindCount = sizeof(kKindFirstUnit) / sizeof(kKindFirstUnit[0]);
constexpr int32 kTemperatureKind = 9;
constexpr int32 kKelvin = 46;
constexpr int32 kCelsius = 47;
constexpr int32 kFahrenheit = 48;

struct UnitName {
  const char* name;
  int32 unit;
};

// Every name, matched whole; some units have two.
constexpr UnitName kUnitNames[] = {
    {"g", 0},      {"lbm", 1},    {"ozm", 2},  {"sg", 3},   {"u", 4},     {"m", 5},    {"mi", 6},   {"Nmi", 7},
    {"in", 8},     {"ft", 9},     {"yd", 10},  {"ang", 11}, {"Pica", 12}, {"Pa", 13},  {"p", 13},   {"atm", 14},
    {"at", 14},    {"mmHg", 15},  {"N", 16},   {"dyn", 17}, {"dy", 17},   {"lbf", 18}, {"J", 19},   {"e", 20},
    {"c", 21},     {"cal", 22},   {"eV", 23},  {"ev", 23},  {"HPh", 24},  {"hh", 24},  {"Wh", 25},  {"wh", 25},
    {"flb", 26},   {"BTU", 27},   {"btu", 27}, {"W", 28},   {"w", 28},    {"HP", 29},  {"h", 29},   {"T", 30},
    {"ga", 31},    {"l", 32},     {"lt", 32},  {"tsp", 33}, {"tbs", 34},  {"oz", 35},  {"cup", 36}, {"pt", 37},
    {"us_pt", 37}, {"uk_pt", 38}, {"qt", 39},  {"gal", 40}, {"sec", 41},  {"mn", 42},  {"hr", 43},  {"day", 44},
    {"yr", 45},    {"K", 46},     {"kel", 46}, {"C", 47},   {"cel", 47},  {"F", 48},   {"fah", 48},
};

// The prefix letters, in the order of their indexes 1 to 16.
constexpr char kPrefixLetters[] = "EPTGMkhedcmunpfa";

int32 KindOf(int32 unit) {
  int32 kind = 0;
  while (kind + 1 < kKindCount && unit >= kKindFirstUnit[kind + 1]) ++kind;
  return kind;
}

PMReal ConvertTemperature(PMReal x, int32 from, int32 to) {
  if (from == kCelsius && to == kFahrenheit) return x * 1.8 + 32;
  if (from == kCelsius && to == kKelvin) return x + 273.15;
  if (from == kFahrenheit && to == kKelvin) return (x - 32) * 5 / 9 + 273.15;
  if (from == kFahrenheit && to == kCelsius) return (x - 32) * 5 / 9;
  if (from == kKelvin && to == kCelsius) return x - 273.15;
  return (x - 273.15) * 9 / 5 + 32;  // kelvin to Fahrenheit
}

}  // namespace

const double ZelcorConvertFunction::unitMultiplierAgainstStandardMeasure[kUnitCount] = {
    1.0,                     // 0 g
    0.002204622915,          // 1 lbm
    0.0352739718,            // 2 ozm
    6.85221e-05,             // 3 sg
    6.02217e+23,             // 4 u
    1.0,                     // 5 m
    0.0006213711922,         // 6 mi
    0.0005399568035,         // 7 Nmi
    39.37007874,             // 8 in
    3.280839895,             // 9 ft
    1.093613298,             // 10 yd
    10000000000.0,           // 11 ang
    2834.645669,             // 12 Pica
    1.0,                     // 13 Pa
    9.869233e-06,            // 14 atm
    0.00750061708,           // 15 mmHg
    1.0,                     // 16 N
    100000.0,                // 17 dyn
    0.2248089237,            // 18 lbf
    1.0,                     // 19 J
    9999995.193,             // 20 e
    0.2390062495,            // 21 c
    0.2388461906,            // 22 cal
    6.241457005723417e+18,   // 23 eV
    3.725064308e-07,         // 24 HPh
    0.0002777779162037727,   // 25 Wh
    23.73042222,             // 26 flb
    0.0009478150673,         // 27 BTU
    1.0,                     // 28 W
    0.00134102006,           // 29 HP
    1.0,                     // 30 T
    10000.0,                 // 31 ga
    1.0,                     // 32 l
    202.844,                 // 33 tsp
    67.628,                  // 34 tbs
    33.80666666667,          // 35 oz
    4.225833333333,          // 36 cup
    2.112916667,             // 37 pt
    1.759755696,             // 38 uk_pt
    1.056458333,             // 39 qt
    0.2641145833,            // 40 gal
    1.0,                     // 41 sec
    0.016666666666666666,    // 42 mn
    0.0002777777777777778,   // 43 hr
    1.1574074074074073e-05,  // 44 day
    3.1709791983764586e-08,  // 45 yr
    1.0,                     // 46 K
    -272.15,                 // 47 C
    -457.87,                 // 48 F
};

const double ZelcorConvertFunction::prefixMultiplyingValue[kPrefixCount] = {
    1.0,                                                 // none
    1e18, 1e15, 1e12,  1e9,  1e6,  1e3,   100,   10,     // E P T G M k h e
    0.1,  0.01, 0.001, 1e-6, 1e-9, 1e-12, 1e-15, 1e-18,  // d c m u n p f a
    0.0,  0.0,  0.0,
};

int32 ZelcorConvertFunction::GetUnit(PMString name) const {
  for (const UnitName& entry : kUnitNames) {
    if (name == PMString(entry.name)) return entry.unit;
  }
  return -1;
}

int32 ZelcorConvertFunction::GetUnitPrefix(PMString name) const {
  if (name.IsEmpty() || GetUnit(name) != -1) return 0;
  const uint32 first = name.GetChar(0).GetValue();
  for (int32 i = 0; kPrefixLetters[i] != '\0'; ++i) {
    if (first == static_cast<uint32>(kPrefixLetters[i])) return i + 1;
  }
  return 0;
}

ZelcorTerm* ZelcorConvertFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* numberTerm = arguments[2];
  ZELCOR_CHECK_NIL(numberTerm, nullptr);
  ZelcorTerm* fromUnitTerm = arguments[1];
  ZELCOR_CHECK_NIL(fromUnitTerm, nullptr);
  ZelcorTerm* toUnitTerm = arguments[0];
  ZELCOR_CHECK_NIL(toUnitTerm, nullptr);
  PMReal x = 0.0;
  if (!ZelcorFunctionUtils::ReadNumber(numberTerm, &x)) {
    return ZelcorFunctionUtils::NewArgumentError(kZelcorNotANumberError, "zq14f6kZelcorNotANumberErrorKey", numberTerm);
  }
  const PMString from(ZelcorFunctionUtils::PlainText(fromUnitTerm));
  const PMString to(ZelcorFunctionUtils::PlainText(toUnitTerm));
  const int32 fromPrefix = GetUnitPrefix(from);
  const int32 toPrefix = GetUnitPrefix(to);
  // A prefixed name is looked up without its first letter; a lone prefix letter is no unit.
  auto unitOf = [this](const PMString& name, int32 prefix) {
    if (prefix == 0) return GetUnit(name);
    return name.CharCount() > 1 ? GetUnit(name.Substring(1)) : -1;
  };
  const int32 fromUnit = unitOf(from, fromPrefix);
  const int32 toUnit = unitOf(to, toPrefix);
  if (fromUnit == -1 || toUnit == -1) {
    return ZelcorFunctionUtils::NewKeyError(kZelcorUnknownMeasureUnitError, "zq14f6kZelcorUnknownMeasureUnitErrorKey");
  }
  // Kinds are compared before the temperature prefixes, so "kC" to "m" is a kind mismatch.
  const int32 kind = KindOf(fromUnit);
  if (kind != KindOf(toUnit)) {
    return ZelcorFunctionUtils::NewKeyError(kZelcorDifferentUnitTypesError, "zq14f6kZelcorDifferentUnitTypesErrorKey");
  }
  if (kind == kTemperatureKind && (fromPrefix != 0 || toPrefix != 0)) {
    return ZelcorFunctionUtils::NewKeyError(kZelcorUnknownMeasureUnitError, "zq14f6kZelcorUnknownMeasureUnitErrorKey");
  }
  if (kind == kTemperatureKind && fromUnit != toUnit) {
    return ZelcorFunctionUtils::NewNumber(ConvertTemperature(x, fromUnit, toUnit));
  }
  // Stored documents show results computed in exactly this order.
  const PMReal t = prefixMultiplyingValue[fromPrefix] / prefixMultiplyingValue[toPrefix];
  PMReal r = x * t;
  r = r / unitMultiplierAgainstStandardMeasure[fromUnit];
  r = r * unitMultiplierAgainstStandardMeasure[toUnit];
  return ZelcorFunctionUtils::NewNumber(r);
}
