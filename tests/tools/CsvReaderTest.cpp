/*
 * Checks CsvReader through its two entries: Parse on texts held in memory, and ReadFile on files,
 * a folder, a missing path and a named pipe. Tables of cases pair a text with the rows or the
 * exact error it must give, and their loops use fresh rows and a fresh error string for each case.
 * The block test reads the same text twice, from a file and from a pipe fed by a second thread,
 * which must be joined before the next case.
 */
#include "tools/zelcor/CsvReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Rows = std::vector<CsvReader::Row>;

struct CsvCase {
  const char* name;
  std::string text;
  Rows expected;
};

TEST(CsvReaderTest, ReadsRecordsAndFields) {
  // A closing line break adds no record, but a blank line is a record with one empty field:
  // "a\n\nb\n" gives three rows, the empty text none. The byte-order mark is a literal of its own
  // because a hex escape takes in the hex digits after it, so the a and b of the text would become
  // part of "\xBF".
  const std::vector<CsvCase> cases = {
      {"plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"no final line break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"empty fields", ",x,\n", {{"", "x", ""}}},
      {"quoted comma", "\"a,b\",c\n", {{"a,b", "c"}}},
      {"doubled quote", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
      {"only a doubled quote", "\"\"\"\"\n", {{"\""}}},
      {"empty quoted field", "\"\",x\n", {{"", "x"}}},
      {"line feed in quotes", "\"two\nlines\",x\n", {{"two\nlines", "x"}}},
      {"crlf in quotes is kept", "\"two\r\nlines\",x\r\n", {{"two\r\nlines", "x"}}},
      {"quoted last field without line break", "a,\"b\"", {{"a", "b"}}},
      {"rows of different length", "a\nb,c,d\n", {{"a"}, {"b", "c", "d"}}},
      {"blank line in the middle is a record", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"byte-order mark is skipped",
       "\xEF\xBB\xBF"
       "a,b\n",
       {{"a", "b"}}},
      {"utf-8 text", "Caf\xC3\xA9,\xF0\x9F\x8D\x90\n", {{"Caf\xC3\xA9", "\xF0\x9F\x8D\x90"}}},
      {"quote inside an unquoted field is text", "5\" pipe,x\n", {{"5\" pipe", "x"}}},
      {"empty text", "", {}},
      {"carriage return alone is text", "a\rb,c\r\n", {{"a\rb", "c"}}},
      {"carriage return at the end is text", "a,b\r", {{"a", "b\r"}}},
      {"quotes inside long unquoted runs", "abc\"d\"e,\"\"\"q\"\"\"\n", {{"abc\"d\"e", "\"q\""}}},
  };
  for (const CsvCase& test : cases) {
    Rows rows;
    std::string error;
    EXPECT_TRUE(CsvReader::Parse(test.text, &rows, &error)) << test.name << ": " << error;
    EXPECT_EQ(rows, test.expected) << test.name;
  }
}

struct CsvErrorCase {
  const char* name;
  std::string text;
  std::string expectedError;
};

TEST(CsvReaderTest, RefusesMalformedText) {
  const std::vector<CsvErrorCase> cases = {
      {"unterminated quote", "a,b\n\"c,d\ne,f\n", "line 2: a quoted field is not closed"},
      {"unterminated quote at the end", "a,\"", "line 1: a quoted field is not closed"},
      {"text after a closing quote", "a\n\"b\"c,d\n", "line 2: a character follows a closing quote"},
      {"line counted through quoted line breaks", "\"x\ny\"z\n", "line 2: a character follows a closing quote"},
      {"latin-1 byte", "a\nCaf\xE9\n", "line 2: the text is not UTF-8"},
      {"truncated sequence", "a,\xC3", "line 1: the text is not UTF-8"},
      {"overlong form", "\xC0\xAF\n", "line 1: the text is not UTF-8"},
      {"surrogate", "\xED\xA0\x80\n", "line 1: the text is not UTF-8"},
      {"carriage return alone after a closing quote", "a\n\"b\"\rc\n", "line 2: a character follows a closing quote"},
      {"not UTF-8 is found before a bad quote", "\"a\"b\n\xFF\n", "line 2: the text is not UTF-8"},
  };
  for (const CsvErrorCase& test : cases) {
    Rows rows;
    std::string error;
    EXPECT_FALSE(CsvReader::Parse(test.text, &rows, &error)) << test.name;
    EXPECT_EQ(error, test.expectedError) << test.name;
  }
}

TEST(CsvReaderTest, NamesTheFileThatCannotBeRead) {
  Rows rows;
  std::string error;
  EXPECT_FALSE(CsvReader::ReadFile("/nonexistent/prices.csv", &rows, &error));
  EXPECT_EQ(error, "/nonexistent/prices.csv: cannot be read");
  // The fixture path is a folder: it exists, but must give the same message as a missing file.
  EXPECT_FALSE(CsvReader::ReadFile(ZELCOR_TOOL_FIXTURES, &rows, &error));
  EXPECT_EQ(error, std::string(ZELCOR_TOOL_FIXTURES) + ": cannot be read");
  EXPECT_FALSE(CsvReader::ReadFile(ZELCOR_TOOL_FIXTURES "/unterminated.csv", &rows, &error));
  EXPECT_EQ(error, std::string(ZELCOR_TOOL_FIXTURES) + "/unterminated.csv: line 3: a quoted field is not closed");
}

// A file of known size is read in one block, a pipe in blocks of 64 KiB: fields, quotes and line breaks that
// straddle a block's end read as they do inside one block.
TEST(CsvReaderTest, ReadsFilesAndPipesLargerThanOneBlockWhole) {
  // The process id keeps test processes that run side by side from sharing a file.
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / ("csv-blocks-" + std::to_string(getpid()) + ".csv");
  const std::filesystem::path pipe =
      std::filesystem::path(testing::TempDir()) / ("csv-pipe-" + std::to_string(getpid()) + ".csv");
  // mkfifo fails when the path exists, so a leftover pipe has to go first.
  std::filesystem::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  constexpr size_t kBlock = 1 << 16;
  struct BlockCase {
    const char* name;
    size_t first;      // the bytes of the first record, one unquoted field, with its line feed
    std::string tail;  // the text after it, across the block's end
    Rows expected;     // the records of the tail
  };
  // With kBlock at 65536, a first record of kBlock - 2 bytes puts x at offset 65534, the carriage
  // return at 65535 and its line feed at 65536, in the next block. kBlock - 3 splits the four-byte
  // sequence after its first byte, and kBlock - 6 ends the block inside the quotes.
  const std::vector<BlockCase> cases = {
      {"quoted field with a doubled quote", kBlock - 6, "\"a\"\"b\nc\",d\n", {{"a\"b\nc", "d"}}},
      {"crlf across the end", kBlock - 2, "x\r\ny,z\n", {{"x"}, {"y", "z"}}},
      {"utf-8 sequences across the end", kBlock - 3, "\xC3\xA9\xF0\x9F\x8D\x90,\n", {{"\xC3\xA9\xF0\x9F\x8D\x90", ""}}},
      {"exactly one block", kBlock - 1, "\n", {{""}}},
      {"several blocks", 3 * kBlock + 5, "q,\"r\"", {{"q", "r"}}},
  };
  for (const BlockCase& test : cases) {
    // One byte less than the record's size, as its line feed is added below.
    const std::string first(test.first - 1, 'v');
    const std::string text = first + "\n" + test.tail;
    { std::ofstream(path, std::ios::binary) << text; }
    Rows expected = {{first}};
    expected.insert(expected.end(), test.expected.begin(), test.expected.end());
    Rows rows;
    std::string error;
    EXPECT_TRUE(CsvReader::ReadFile(path.string(), &rows, &error)) << test.name << ": " << error;
    EXPECT_EQ(rows, expected) << test.name;
    // Opening a pipe for writing blocks until a reader opens it, so writing on this thread would
    // hang before ReadFile is reached.
    std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << text; });
    Rows piped;
    EXPECT_TRUE(CsvReader::ReadFile(pipe.string(), &piped, &error)) << test.name << " through a pipe: " << error;
    writer.join();
    EXPECT_EQ(piped, expected) << test.name << " through a pipe";
  }
  std::filesystem::remove(path);
  std::filesystem::remove(pipe);
}

}  // namespace
