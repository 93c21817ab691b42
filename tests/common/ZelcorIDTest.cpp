/*
 * Goes through the plug-in's identifier tables and reports values used twice within one space or
 * lying outside the plug-in's prefix.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "src/common/ZelcorID.h"

namespace {

// Values must be unique within each identifier space and carry the plug-in's prefix.
TEST(ZelcorIDTest, ValuesAreUniqueWithinEachSpace) {
  std::map<std::string, std::map<uint32, std::string>> spaces;
  std::vector<std::string> clashes;
  auto add = [&](const char* space, const char* name, uint32 value) {
    // The low byte is masked off, so the upper three must equal the prefix, which leaves 256
    // values for each space.
    EXPECT_EQ(value & 0xFFFFFF00u, kZelcorPrefix) << name;
    // emplace keeps the first name under a value, so a clash can name both.
    auto inserted = spaces[space].emplace(value, name);
    if (!inserted.second) clashes.push_back(std::string(space) + ": " + name + " and " + inserted.first->second);
  };
// Each macro turns a table row into a call of add, so they must be defined before the include.
#define ZELCOR_CLASS(name, value) add("class", #name, value);
#define ZELCOR_IID(name, value) add("interface", #name, value);
#define ZELCOR_IMPL(name, value) add("implementation", #name, value);
#define ZELCOR_SERVICE(name, value) add("service", #name, value);
#define ZELCOR_ERROR(name, value) add("error", #name, value);
#define ZELCOR_MESSAGE(name, value) add("message", #name, value);
#include "src/common/ZelcorIDTables.h"
  EXPECT_TRUE(clashes.empty()) << ::testing::PrintToString(clashes);
}

}  // namespace
