/*
 * Checks the text of a log line and the place it is written to. FormatLine is called directly with
 * fixed values, while FailingCheck goes through the macro, so that real lines reach a log file in
 * a folder named by an environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "src/common/ZelcorLog.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

int FailingCheck(const void* registry) {
  // On a null pointer the macro logs and returns -1 from this function; otherwise execution goes
  // on to return 0.
  ZELCOR_CHECK_NIL(registry, -1);
  return 0;
}

TEST(ZelcorLogTest, LineFormat) {
  struct Case {
    ZelcorLog::CheckKind kind;
    const char* tail;
  } cases[] = {{ZelcorLog::kNil, "functionRegistry == nil\r\n"},
               {ZelcorLog::kFalse, "functionRegistry == false\r\n"},
               {ZelcorLog::kFailed, "functionRegistry failed\r\n"},
               {ZelcorLog::kNotSuccess, "functionRegistry != kSuccess\r\n"}};
  for (const Case& c : cases) {
    // The 7 milliseconds must appear padded as 007, and the path cut down to its file name.
    const std::string line =
        ZelcorLog::FormatLine(1700000000, 7, "/some/where/ZelcorFormula.cpp", 120, "functionRegistry", c.kind);
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d:007 ZelcorFormula\.cpp\(120\): .*)"
                                                  "\r\n")))
        << line;
    EXPECT_EQ(line.substr(line.size() - std::string(c.tail).size()), c.tail);
  }
}

TEST(ZelcorLogTest, WritesIntoTheNamedFolderOnly) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "zelcor-log-test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string log = (folder / "morvanex.log").string();

  // With no folder named, the check still returns its failure value but no file appears.
  unsetenv("ZELCOR_LOG_DIR");
  EXPECT_EQ(FailingCheck(nullptr), -1);
  EXPECT_FALSE(std::filesystem::exists(log));

  setenv("ZELCOR_LOG_DIR", folder.c_str(), 1);
  EXPECT_EQ(FailingCheck(nullptr), -1);
  // Any non-null pointer passes and writes nothing, so three calls leave two lines.
  EXPECT_EQ(FailingCheck(&log), 0);
  EXPECT_EQ(FailingCheck(nullptr), -1);
  unsetenv("ZELCOR_LOG_DIR");

  const std::string text = ReadAll(log);
  const std::regex line(R"(\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d:\d\d\d ZelcorLogTest\.cpp\(\d+\): registry == nil)"
                        "\r\n");
  std::string first = text.substr(0, text.find("\r\n") + 2);
  EXPECT_TRUE(std::regex_match(first, line)) << first;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "one line for each failed check";
  std::filesystem::remove_all(folder);
}

}  // namespace
