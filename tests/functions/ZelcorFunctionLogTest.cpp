/*
 * Makes functions and the function registry fail their argument checks and reads what they wrote
 * to the diagnostic log. The fixture points the log to a folder of its own through an environment
 * variable, and LogOf removes the old log, runs one action and returns the text written meanwhile.
 * The expected texts are the checked expressions themselves, so renaming a variable in a guard
 * changes the log and fails a test here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/functions/ZelcorFunctionTestSupport.h"

namespace {

using namespace ZelcorFunctionTest;

// Failed guards leave one line in the diagnostic log, naming the expression that failed.
class ZelcorFunctionLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = std::filesystem::path(testing::TempDir()) / "zelcor-function-log-test";
    // Clears what a run that broke off may have left behind.
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
    setenv("ZELCOR_LOG_DIR", mFolder.c_str(), 1);
  }
  void TearDown() override {
    // The variable belongs to the whole process, so it must not keep pointing later tests to a
    // folder that is about to go.
    unsetenv("ZELCOR_LOG_DIR");
    std::filesystem::remove_all(mFolder);
  }
  // The log written while the action ran.
  std::string LogOf(const std::function<void()>& action) {
    // Without a log file the read below yields an empty string, so an empty result means that
    // nothing was logged. The action has to have its line on disk by the time it returns.
    std::filesystem::remove(mFolder / "morvanex.log");
    action();
    std::ifstream file(mFolder / "morvanex.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::filesystem::path mFolder;
};

TEST_F(ZelcorFunctionLogTest, GuardsLogTheirExpression) {
  struct Row {
    const char* name;
    ClassID function;
    std::vector<ZelcorTerm*> arguments;
    const char* logged;
  };
  ZelcorNumberTerm one(1);
  // The arguments stand in reverse order, last one first: for "if" the test is the final element,
  // and for "convert" the number is. With both sides nil, "less" names the left one because it is
  // checked first. All rows share one number term on the stack, so the functions must not delete
  // their arguments.
  const std::vector<Row> rows = {
      {"sum without arguments", kZelcorSumFunctionBoss, {}, "arguments.size() >= GetMinArity() == false"},
      {"and with one argument", kZelcorAndFunctionBoss, {&one}, "arguments.size() >= GetMinArity() == false"},
      {"abs with two arguments",
       kZelcorAbsFunctionBoss,
       {&one, &one},
       "arguments.size() >= GetMinArity() && arguments.size() <= GetMaxArity() == false"},
      {"abs of nil", kZelcorAbsFunctionBoss, {nullptr}, "operand == nil"},
      {"sum stops at nil", kZelcorSumFunctionBoss, {&one, nullptr}, "operand == nil"},
      {"if with a nil test", kZelcorIfFunctionBoss, {&one, &one, nullptr}, "test == nil"},
      {"if with a nil then", kZelcorIfFunctionBoss, {&one, nullptr, &one}, "thenTerm == nil"},
      {"if with a nil else", kZelcorIfFunctionBoss, {nullptr, &one, &one}, "elseTerm == nil"},
      {"less with a nil right", kZelcorLessFunctionBoss, {nullptr, &one}, "rightTerm == nil"},
      {"less with both nil names the left", kZelcorLessFunctionBoss, {nullptr, nullptr}, "leftTerm == nil"},
      {"greater with a nil left", kZelcorGreaterFunctionBoss, {&one, nullptr}, "leftTerm == nil"},
      {"convert with a nil number", kZelcorConvertFunctionBoss, {&one, &one, nullptr}, "numberTerm == nil"},
      {"convert with a nil from-unit", kZelcorConvertFunctionBoss, {&one, nullptr, &one}, "fromUnitTerm == nil"},
      {"convert with a nil to-unit", kZelcorConvertFunctionBoss, {nullptr, &one, &one}, "toUnitTerm == nil"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InterfacePtr<IZelcorFunction> function = QueryFunction(row.function);
    ASSERT_NE(function, nullptr);
    std::vector<ZelcorTerm*> arguments = row.arguments;
    const std::string log = LogOf([&] { std::unique_ptr<ZelcorTerm> result = Evaluate(function, arguments); });
    // The line ending is part of the search, so the expression must close its line and not merely
    // occur in a longer one.
    EXPECT_NE(log.find(std::string(row.logged) + "\r\n"), std::string::npos) << log;
  }
}

TEST_F(ZelcorFunctionLogTest, RegistryIndexesOutOfRange) {
  InterfacePtr<IZelcorFunctionRegistry> registry = QueryRegistry();
  ASSERT_NE(registry, nullptr);
  // The indexes here and below, 4, 37 and 16, have to lie past the end of their lists. Adding a
  // category or enough functions makes them valid, and then nothing is logged and they need
  // raising.
  EXPECT_NE(LogOf([&] { registry->GetNthCategory(4); }).find("i >= 0 && i < mCategoryToFunctionsMap.size() == false"),
            std::string::npos);
  EXPECT_NE(LogOf([&] { registry->QueryNthFunction(37, PMString()); }).find("i >= 0 && i < mNameToClassMap.size()"),
            std::string::npos);
  PMString text("zq14f6kZelcorTextFuntionCategoryKey");
  // Categories are looked up by their translated text, so the key is translated before it is used.
  text.Translate();
  EXPECT_NE(LogOf([&] {
              registry->QueryNthFunction(16, text);
            }).find("i >= 0 && i < mCategoryToFunctionsMap[category].size()"),
            std::string::npos);
  // Lookups that simply find nothing are no failed checks.
  EXPECT_EQ(LogOf([&] {
              registry->QueryNthFunction(0, PMString("no such category"));
              registry->FindFunctionByName(PMString("NOSUCH"));
              registry->QueryFunctionByClass(ClassID(0x14F6DE));
            }),
            "");
}

}  // namespace
