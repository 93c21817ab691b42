/*
 * Checks the function registry against a hand-written table of 37 functions: lookup by name, by
 * raw characters and by class, access by index within a category, and the argument counts that
 * functions accept. The session's registry comes from QueryRegistry, while two tests also build a
 * ZelcorFunctionRegistry of their own on a fresh boss. Functions hand out untranslated string
 * keys, whereas the registry files them under translated names and categories, so a category key
 * is translated before it is searched with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/services/IK2ServiceRegistry.h"
#include "host/services/ISession.h"
#include "host/strings/StringTable.h"
#include "src/functions/ZelcorFunctionRegistry.h"
#include "tests/functions/ZelcorFunctionTestSupport.h"

namespace {

using namespace ZelcorFunctionTest;

// The word goes into the string keys and the name is the translated text that lookups use: Sum has
// the key zq14f6kZelcorSumFunctionNameKey and is found as SUM. A maxArity of -1 means no upper
// limit, and equal bounds mean a fixed count.
struct FunctionRow {
  const char* word;
  ClassID boss;
  const char* name;
  const char* category;
  int32 minArity;
  int32 maxArity;
};

// The stored format depends on these classes; the arities are the library's contract with the engine.
const std::vector<FunctionRow>& Functions() {
  // Built on first use and shared from then on, so the returned reference stays valid. Row order
  // matters: the class IDs are expected to rise by one per row, so a row put in the middle shifts
  // the number expected for those after it.
  static const std::vector<FunctionRow> rows = {
      {"Average", kZelcorAverageFunctionBoss, "AVERAGE", "Stat", 1, -1},
      {"Max", kZelcorMaxFunctionBoss, "MAX", "Math", 1, -1},
      {"Min", kZelcorMinFunctionBoss, "MIN", "Math", 1, -1},
      {"Pi", kZelcorPiFunctionBoss, "PI", "Math", 0, 0},
      {"Sum", kZelcorSumFunctionBoss, "SUM", "Math", 1, -1},
      {"Abs", kZelcorAbsFunctionBoss, "ABS", "Math", 1, 1},
      {"Sqrt", kZelcorSqrtFunctionBoss, "SQRT", "Math", 1, 1},
      {"Mod", kZelcorModFunctionBoss, "MOD", "Math", 2, 2},
      {"Char", kZelcorCharFunctionBoss, "CHAR", "Text", 1, 1},
      {"Len", kZelcorLenFunctionBoss, "LEN", "Text", 1, 1},
      {"Concatenate", kZelcorConcatenateFunctionBoss, "CONCATENATE", "Text", 1, -1},
      {"Value", kZelcorValueFunctionBoss, "VALUE", "Text", 1, 1},
      {"Upper", kZelcorUpperFunctionBoss, "UPPER", "Text", 1, 1},
      {"Lower", kZelcorLowerFunctionBoss, "LOWER", "Text", 1, 1},
      {"Text", kZelcorTextFunctionBoss, "TEXT", "Text", 1, 1},
      {"Rand", kZelcorRandFunctionBoss, "RAND", "Math", 0, 0},
      {"Round", kZelcorRoundFunctionBoss, "ROUND", "Math", 2, 2},
      {"If", kZelcorIfFunctionBoss, "IF", "Logical", 3, 3},
      {"Trim", kZelcorTrimFunctionBoss, "TRIM", "Text", 1, 1},
      {"Left", kZelcorLeftFunctionBoss, "LEFT", "Text", 2, 2},
      {"Right", kZelcorRightFunctionBoss, "RIGHT", "Text", 2, 2},
      {"Proper", kZelcorProperFunctionBoss, "PROPER", "Text", 1, 1},
      {"Replace", kZelcorReplaceFunctionBoss, "REPLACE", "Text", 4, 4},
      {"Substitute", kZelcorSubstituteFunctionBoss, "SUBSTITUTE", "Text", 4, 4},
      {"Rept", kZelcorReptFunctionBoss, "REPT", "Text", 2, 2},
      {"Search", kZelcorSearchFunctionBoss, "SEARCH", "Text", 3, 3},
      {"And", kZelcorAndFunctionBoss, "AND", "Logical", 2, -1},
      {"Or", kZelcorOrFunctionBoss, "OR", "Logical", 2, -1},
      {"Not", kZelcorNotFunctionBoss, "NOT", "Logical", 1, 1},
      {"True", kZelcorTrueFunctionBoss, "TRUE", "Logical", 0, 0},
      {"False", kZelcorFalseFunctionBoss, "FALSE", "Logical", 0, 0},
      {"Greater", kZelcorGreaterFunctionBoss, "GREATER", "Logical", 2, 2},
      {"Less", kZelcorLessFunctionBoss, "LESS", "Logical", 2, 2},
      {"Equal", kZelcorEqualFunctionBoss, "EQUAL", "Logical", 2, 2},
      {"Exact", kZelcorExactFunctionBoss, "EXACT", "Text", 2, 2},
      {"Convert", kZelcorConvertFunctionBoss, "CONVERT", "Math", 3, 3},
      {"IsNumber", kZelcorIsNumberFunctionBoss, "ISNUMBER", "Logical", 1, 1},
  };
  return rows;
}

// The spelling has to match what GetCategory returns, character by character: Math gives
// zq14f6kZelcorMathFuntionCategoryKey.
std::string CategoryKey(const std::string& category) { return "zq14f6kZelcor" + category + "FuntionCategoryKey"; }

TEST(ZelcorFunctionRegistryTest, EveryFunctionIsFoundByNameAndClass) {
  InterfacePtr<IZelcorFunctionRegistry> registry = QueryRegistry();
  ASSERT_NE(registry, nullptr);
  uint32 expectedClass = 0x14F6B9;
  for (const FunctionRow& row : Functions()) {
    SCOPED_TRACE(row.word);
    // The class IDs run from 0x14F6B9 in table order and equal the implementation IDs.
    EXPECT_EQ(row.boss.Get(), expectedClass++);
    EXPECT_EQ(ClassRegistry::Instance().FindImplementation(row.boss, IID_IZELCORFUNCTION).Get(), row.boss.Get());
    PMString name(row.name);
    name.SetTranslated();
    // The lookups must agree in both directions: AVERAGE leads to the class, and the class leads
    // back to AVERAGE, not to the name key.
    EXPECT_EQ(registry->FindFunctionByName(name), row.boss);
    EXPECT_EQ(registry->FindFunctionByChars(name.GetChars()), row.boss);
    EXPECT_EQ(registry->FindFunctionByClass(row.boss).GetUTF8String(), row.name);

    InterfacePtr<IZelcorFunction> function(registry->QueryFunctionByClass(row.boss));
    ASSERT_NE(function, nullptr);
    // The kept function is the provider's own, and stays the same.
    InterfacePtr<IK2ServiceRegistry> services(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    ASSERT_NE(services, nullptr);
    InterfacePtr<IK2ServiceProvider> provider(
        services->QueryServiceProviderByClassID(kZelcorFunctionService, row.boss));
    InterfacePtr<IZelcorFunction> provided(provider, IID_IZELCORFUNCTION);
    EXPECT_EQ(provided.get(), function.get());
    const std::string prefix = std::string("zq14f6kZelcor") + row.word + "Function";
    // The function itself returns the key, marked translatable but not yet translated; the
    // registry's own names, such as ABS, are the translated form.
    const PMString nameKey = function->GetName();
    EXPECT_EQ(nameKey.GetUTF8String(), prefix + "NameKey");
    EXPECT_TRUE(nameKey.IsTranslatable());
    EXPECT_FALSE(nameKey.HasTranslated());
    EXPECT_EQ(function->GetUsage().GetUTF8String(), prefix + "UsageKey");
    EXPECT_EQ(function->GetComment().GetUTF8String(), prefix + "CommentKey");
    EXPECT_EQ(function->GetCategory().GetUTF8String(), CategoryKey(row.category));
    EXPECT_EQ(function->GetMinArity(), row.minArity);
    EXPECT_EQ(function->GetMaxArity(), row.maxArity);

    // Usage and comment texts exist for every function.
    PMString usage = function->GetUsage();
    // Translate works in place on this copy. A text that still equals its key afterwards is taken
    // as having no entry in the string table.
    usage.Translate();
    EXPECT_NE(usage.GetUTF8String(), prefix + "UsageKey");
    PMString comment = function->GetComment();
    comment.Translate();
    EXPECT_NE(comment.GetUTF8String(), prefix + "CommentKey");

    InterfacePtr<IZelcorFunction> byName(registry->QueryFunctionByName(name));
    EXPECT_EQ(byName.get(), function.get());
  }
}

TEST(ZelcorFunctionRegistryTest, CountsByCategory) {
  InterfacePtr<IZelcorFunctionRegistry> registry = QueryRegistry();
  ASSERT_NE(registry, nullptr);
  // An empty category stands for the whole library. The four counts below add up to it: 10 + 1 +
  // 16 + 10 = 37.
  EXPECT_EQ(registry->GetFunctionCount(PMString()), 37);
  ASSERT_EQ(registry->GetCategoryCount(), 4);
  struct Row {
    const char* key;
    int32 count;
  };
  const std::vector<Row> rows = {{"zq14f6kZelcorMathFuntionCategoryKey", 10},
                                 {"zq14f6kZelcorStatFuntionCategoryKey", 1},
                                 {"zq14f6kZelcorTextFuntionCategoryKey", 16},
                                 {"zq14f6kZelcorLogicalFuntionCategoryKey", 10}};
  std::vector<std::string> categories;
  for (int32 i = 0; i < registry->GetCategoryCount(); ++i)
    categories.push_back(registry->GetNthCategory(i).GetUTF8String());
  for (const Row& row : rows) {
    // Counting and indexing take the category's translated text, while GetCategory on a function
    // keeps returning the key, so the row holds the key and the loop uses both forms.
    PMString category(row.key);
    category.Translate();
    SCOPED_TRACE(category.GetUTF8String());
    EXPECT_EQ(registry->GetFunctionCount(category), row.count);
    EXPECT_NE(std::find(categories.begin(), categories.end(), category.GetUTF8String()), categories.end());
    // Every function of a category is reachable by index and belongs to it.
    for (int32 i = 0; i < row.count; ++i) {
      // The index counts within the category, so for Math it runs from 0 to 9 whatever places
      // these functions have in the full list.
      InterfacePtr<IZelcorFunction> function(registry->QueryNthFunction(i, category));
      ASSERT_NE(function, nullptr);
      EXPECT_EQ(function->GetCategory().GetUTF8String(), row.key);
    }
  }
  // Categories come in the order of their translated texts.
  EXPECT_TRUE(std::is_sorted(categories.begin(), categories.end()));
  // An unknown category is not treated like an empty one: it gives 0, not 37.
  EXPECT_EQ(registry->GetFunctionCount(PMString("no such category")), 0);
}

TEST(ZelcorFunctionRegistryTest, LookupsOutsideTheCatalogue) {
  InterfacePtr<IZelcorFunctionRegistry> registry = QueryRegistry();
  ASSERT_NE(registry, nullptr);
  EXPECT_TRUE(registry->GetNthCategory(-1).IsEmpty());
  EXPECT_TRUE(registry->GetNthCategory(4).IsEmpty());
  EXPECT_EQ(registry->QueryNthFunction(-1, PMString()), nullptr);
  EXPECT_EQ(registry->QueryNthFunction(37, PMString()), nullptr);
  PMString math("zq14f6kZelcorMathFuntionCategoryKey");
  math.Translate();
  // The bound belongs to the category: 10 is valid in the full list of 37, but Math has only the
  // indexes 0 to 9.
  EXPECT_EQ(registry->QueryNthFunction(10, math), nullptr);
  EXPECT_EQ(registry->QueryNthFunction(0, PMString("no such category")), nullptr);

  // Names are exact: the parser upper-cases what users type before it asks.
  EXPECT_EQ(registry->FindFunctionByName(PMString("sum")), kInvalidClass);
  EXPECT_EQ(registry->FindFunctionByName(PMString("SUM ")), kInvalidClass);
  EXPECT_EQ(registry->FindFunctionByName(PMString()), kInvalidClass);
  // SU and SUMM catch a comparison that stops at the end of the shorter string; a match needs
  // equal length as well as equal characters.
  for (const char32_t* text : {U"sum", U"SUM ", U"", U"SU", U"SUMM"}) {
    EXPECT_EQ(registry->FindFunctionByChars(text), kInvalidClass);
  }
  EXPECT_EQ(registry->FindFunctionByChars(U"SUM"), kZelcorSumFunctionBoss);
  EXPECT_EQ(registry->QueryFunctionByName(PMString("NOSUCHFUNCTION")), nullptr);
  PMString typed("sUm");
  typed.ToUpper();
  EXPECT_EQ(registry->FindFunctionByName(typed), kZelcorSumFunctionBoss);

  // A class that is not a function, or no class at all.
  EXPECT_TRUE(registry->FindFunctionByClass(ClassID(0x14F6DE)).IsEmpty());
  EXPECT_TRUE(registry->FindFunctionByClass(kInvalidClass).IsEmpty());
  // 0x14F6DE, used above, is the first number after the table, whose last class is 0x14F6B9 + 36 =
  // 0x14F6DD. The usage boss is a class that can be created, yet it is no function and so gives
  // nil too.
  EXPECT_EQ(registry->QueryFunctionByClass(kZelcorFunctionUsageBoss), nullptr);
  EXPECT_EQ(registry->QueryFunctionByClass(kInvalidClass), nullptr);
}

TEST(ZelcorFunctionRegistryTest, FirstFunctionInNameOrder) {
  InterfacePtr<IZelcorFunctionRegistry> registry = QueryRegistry();
  ASSERT_NE(registry, nullptr);
  // Over the whole library the index follows the translated name, not the class: ABS comes before
  // AVERAGE, though Average has the lowest class, and VALUE comes last.
  InterfacePtr<IZelcorFunction> first(registry->QueryNthFunction(0, PMString()));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetName().GetUTF8String(), "zq14f6kZelcorAbsFunctionNameKey");
  InterfacePtr<IZelcorFunction> last(registry->QueryNthFunction(36, PMString()));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetName().GetUTF8String(), "zq14f6kZelcorValueFunctionNameKey");
}

// Two functions whose names translate alike: the provider with the lower service index, the lower
// class, keeps the name; the other keeps its own class entry.
TEST(ZelcorFunctionRegistryTest, CollidingNamesGoToTheLowerServiceIndex) {
  const std::string piKey = "zq14f6kZelcorPiFunctionNameKey";
  // The text is copied because the Add below replaces the table entry it came from.
  const std::string original = *StringTable::Instance().Find(piKey);
  StringTable::Instance().Add(piKey, "SUM");
  InterfacePtr<IPMUnknown> boss(CreateObject(kZelcorFunctionUsageBoss, IID_IPMPERSIST));
  ASSERT_NE(boss, nullptr);
  // The names are read during construction, so Pi must already translate to SUM here. The boss is
  // declared first and so outlives the registry built on it.
  ZelcorFunctionRegistry registry(boss.get());
  // Put back before the assertions below, so a failing one cannot leave Pi renamed for other
  // tests. The registry keeps what it read, and PI stays unknown to it.
  StringTable::Instance().Add(piKey, original);

  // The expected winner rests on this order: Pi is 0x14F6BC and Sum is 0x14F6BD.
  ASSERT_LT(kZelcorPiFunctionBoss, kZelcorSumFunctionBoss);
  EXPECT_EQ(registry.FindFunctionByName(PMString("SUM")), kZelcorPiFunctionBoss);
  EXPECT_EQ(registry.FindFunctionByName(PMString("PI")), kInvalidClass);
  EXPECT_EQ(registry.FindFunctionByClass(kZelcorSumFunctionBoss).GetUTF8String(), "SUM");
  EXPECT_EQ(registry.FindFunctionByClass(kZelcorPiFunctionBoss).GetUTF8String(), "SUM");
  // Counts go by name, not by class, so the shared name lowers the total from 37 to 36 and Math
  // from 10 to 9.
  EXPECT_EQ(registry.GetFunctionCount(PMString()), 36);
  PMString math("zq14f6kZelcorMathFuntionCategoryKey");
  math.Translate();
  EXPECT_EQ(registry.GetFunctionCount(math), 9);
}

// The registry kept at hand is the session's, and is asked for anew once any registry is made or destroyed.
TEST(ZelcorFunctionRegistryTest, KeptRegistryIsTheSessions) {
  InterfacePtr<IZelcorFunctionRegistry> session = QueryRegistry();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(GetSessionFunctionRegistry(), session.get());
  InterfacePtr<IPMUnknown> boss(CreateObject(kZelcorFunctionUsageBoss, IID_IPMPERSIST));
  ASSERT_NE(boss, nullptr);
  {
    // Making this registry and destroying it each outdate the kept pointer. The next call must go
    // back to the session and not pick up the newest registry.
    ZelcorFunctionRegistry other(boss.get());
    EXPECT_EQ(GetSessionFunctionRegistry(), session.get());
    EXPECT_NE(GetSessionFunctionRegistry(), static_cast<IZelcorFunctionRegistry*>(&other));
  }
  EXPECT_EQ(GetSessionFunctionRegistry(), session.get());
  // Lookups through it find what the session's registry finds.
  EXPECT_EQ(GetSessionFunctionRegistry()->FindFunctionByChars(U"SUM"), kZelcorSumFunctionBoss);
}

// The engine has checked the count before; each function guards again and answers nil.
TEST(ZelcorFunctionRegistryTest, EvaluateGuardsTheArgumentCount) {
  InterfacePtr<IZelcorFunctionRegistry> registry = QueryRegistry();
  ASSERT_NE(registry, nullptr);
  for (const FunctionRow& row : Functions()) {
    SCOPED_TRACE(row.word);
    InterfacePtr<IZelcorFunction> function(registry->QueryFunctionByClass(row.boss));
    ASSERT_NE(function, nullptr);
    if (row.minArity > 0) {
      // One argument fewer than the minimum: If, which needs 3, gets 2, and Abs gets an empty
      // list.
      Arguments tooFew(std::vector<Arg>(static_cast<size_t>(row.minArity - 1), N(1)));
      EXPECT_EQ(Evaluate(function, tooFew.Get()), nullptr);
    }
    // This leaves out -1, where no count is too many, and 0, which is handled next.
    if (row.maxArity > 0) {
      Arguments tooMany(std::vector<Arg>(static_cast<size_t>(row.maxArity + 1), N(1)));
      EXPECT_EQ(Evaluate(function, tooMany.Get()), nullptr);
    }
    if (row.maxArity == 0) {
      // Functions without arguments ignore any they are given.
      Arguments ignored({N(1), N(2), N(3)});
      EXPECT_NE(Evaluate(function, ignored.Get()), nullptr);
    }
    // A nil argument in the smallest valid call never crashes; fixed-arity functions answer nil.
    if (row.minArity > 0) {
      std::vector<ZelcorTerm*> withNil(static_cast<size_t>(row.minArity), nullptr);
      std::unique_ptr<ZelcorTerm> result = Evaluate(function, withNil);
      // A function with open-ended arguments may stop at the nil and still return a term, so there
      // the test asks only that the call returns.
      if (row.maxArity == row.minArity) {
        EXPECT_EQ(result, nullptr);
      }
    }
  }
}

}  // namespace
