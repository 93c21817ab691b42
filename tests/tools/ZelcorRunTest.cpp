// The run verb on the built program: conversion of "=" texts in any order, number formats, edits with
// and without live updates, saved documents, parse errors and the two output forms.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/ZelcorToolTestSupport.h"

namespace zelcortest {
namespace {

// A folder of its own per test, for saved documents.
class ZelcorRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests apart, also when several processes
    // run at once. The current test's info is already set during SetUp.
    folder =
        std::filesystem::path(testing::TempDir()) / ("zelcor-run-" + std::to_string(getpid()) + "-" +
                                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an aborted run is emptied before use.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  // Runs after a failed ASSERT as well, so a test that stops early leaves no folder behind.
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string Path(const std::string& name) const { return (folder / name).string(); }

  std::filesystem::path folder;
};

// The texts of a table of --json output, row by row.
std::vector<std::vector<std::string>> Texts(const nlohmann::json& table) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : table["rows"]) {
    // emplace_back returns a reference to the new row, which is filled before the next call can
    // move it.
    std::vector<std::string>& texts = rows.emplace_back();
    for (const auto& cell : row) texts.push_back(cell["text"].get<std::string>());
  }
  return rows;
}

TEST_F(ZelcorRunTest, TheReadmeMainJobPrintsWhatTheReadmeShows) {
  // The formats belong to the options and not to the tables, so a format may name a table that
  // comes later on the command line.
  const ToolRun run = RunZelcor({"run", "--format", "Invoice!D2:D7=currency:2", "--format", "Invoice!C6=percentage:0",
                                 "Invoice=examples/invoice.csv", "Rates=examples/rates.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Subtotal                   $37.50\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Total                      $40.50\n"), std::string::npos) << run.out;
  const std::string readme = ReadWhole(std::string(ZELCOR_SOURCE_DIR) + "/README.md");
  // The search includes both fences, so the README has to show the tables complete and with the
  // same spacing.
  EXPECT_NE(readme.find("```text\n" + run.out + "```"), std::string::npos) << "README shows another output";
}

TEST_F(ZelcorRunTest, FormulasReadCellsConvertedAfterThemWithAndWithoutLiveUpdates) {
  // A1 reads B1 and B2 reads C2, both converted after their readers.
  const std::string expected =
      "run_order\n"
      "12.00    6.00      5\n"
      "18.00  230.00  23.00\n";
  // The same output is wanted both ways: --no-live-updates affects later edits, not the first
  // evaluation of formulas that read cells further on.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--no-live-updates"}}) {
    std::vector<std::string> args = {"run"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(Fixture("run_order.csv"));
    const ToolRun run = RunZelcor(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected) << (options.empty() ? "live updates" : "no live updates");
  }
}

TEST_F(ZelcorRunTest, FormatTypesSetTheNumberFormatOfTheCellsBeforeConversion) {
  struct FormatCase {
    const char* format;
    // Both cells are in one string with two spaces between the columns, so the widths are checked
    // as well.
    std::string expected;  // what A1 (1234.5678) and B1 (-2.3456) show
  };
  // Percentage multiplies by 100 before rounding: 1234.5678 becomes 123456.78%, or 123457% without
  // decimal places. Currency without a number of places uses two and puts the minus sign before
  // the dollar sign. General keeps seven significant digits, 1234.568, and adds no zeros to
  // -2.3456. In the custom picture the comma groups the thousands.
  const std::vector<FormatCase> cases = {
      {"", "1234.57  -2.35"},  // the built-in defaults
      {"general", "1234.568  -2.3456"},
      {"number:0", "1235  -2"},
      {"currency", "$1234.57  -$2.35"},
      {"currency:1", "$1234.6  -$2.3"},
      {"percentage", "123456.78%  -234.56%"},
      {"percentage:0", "123457%  -235%"},
      {"scientific", "1.23E+03  -2.35E+00"},
      {"custom:#,##0.0", "1,234.6  -2.3"},
  };
  for (const FormatCase& test : cases) {
    std::vector<std::string> args = {"run", "N=" + Fixture("run_numbers.csv")};
    // The empty format stands for no option at all. Otherwise the option goes in right after the
    // verb, before the table.
    if (*test.format != '\0') args.insert(args.begin() + 1, {"--format", std::string("N!A1:B1=") + test.format});
    const ToolRun run = RunZelcor(args);
    EXPECT_EQ(run.status, 0) << test.format << ": " << run.err;
    EXPECT_EQ(run.out, "N\n" + test.expected + "\n") << test.format;
  }
  // A single cell, and a later format winning over an earlier one on the cell they share.
  const ToolRun run = RunZelcor(
      {"run", "--format", "N!A1:B1=currency:0", "--format", "N!b1=percentage:1", "N=" + Fixture("run_numbers.csv")});
  EXPECT_EQ(run.out, "N\n$1235  -234.6%\n") << run.err;
}

TEST_F(ZelcorRunTest, SetEditsACellAsTypingDoesAndLiveUpdatesDecideWhetherReadersFollow) {
  struct SetCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> amounts;  // B2 to B5
  };
  // In the table B3 is B2/4, B4 is SUM(B2:B3) and B5 is B4/2. Setting B2 to 200 therefore gives
  // 50, 250 and 125. Without live updates those three keep the results for 100, which are 25, 125
  // and 62.5. A number typed over the formula in B3 replaces it, and B4 becomes 100 + 5. An
  // emptied B2 counts as 0 but shows as an empty text. Typed numbers appear as typed, formula
  // results with two decimal places.
  const std::vector<SetCase> cases = {
      {"live updates", {"--set", "run_budget!B2=200"}, {"200", "50.00", "250.00", "125.00"}},
      {"no live updates", {"--no-live-updates", "--set", "run_budget!B2=200"}, {"200", "25.00", "125.00", "62.50"}},
      {"two edits", {"--set", "run_budget!B2=40", "--set", "run_budget!B2=80"}, {"80", "20.00", "100.00", "50.00"}},
      {"typing over a formula", {"--set", "run_budget!B3=5"}, {"100", "5", "105.00", "52.50"}},
      {"emptying a cell", {"--set", "run_budget!B2="}, {"", "0.00", "0.00", "0.00"}},
  };
  for (const SetCase& test : cases) {
    // --json is used because it gives the text of each cell without the padding of the plain form.
    std::vector<std::string> args = {"run", "--json"};
    args.insert(args.end(), test.options.begin(), test.options.end());
    args.push_back(Fixture("run_budget.csv"));
    const ToolRun run = RunZelcor(args);
    ASSERT_EQ(run.status, 0) << test.name << ": " << run.err;
    // Texts runs before the temporary json document is destroyed, so passing a part of it is
    // allowed.
    const auto texts = Texts(nlohmann::json::parse(run.out)["tables"][0]);
    ASSERT_EQ(texts.size(), 5u) << test.name;
    // Row 0 is the heading, so amounts begins one row later.
    for (size_t row = 1; row < 5; ++row) EXPECT_EQ(texts[row][1], test.amounts[row - 1]) << test.name << " row " << row;
  }
}

TEST_F(ZelcorRunTest, ASavedDocumentPrintsAgainWithEveryFormulaEvaluatedAnew) {
  const std::string saved = Path("budget.zdoc");
  // Without live updates the edit leaves the readers stale in the saved document.
  const ToolRun first = RunZelcor({"run", "--no-live-updates", "--format", "Budget!B3:B5=currency:2", "--set",
                                   "Budget!B2=200", "--save", saved, "Budget=" + Fixture("run_budget.csv")});
  ASSERT_EQ(first.status, 0) << first.err;
  // Food still shows a quarter of 100, although Rent is already 200: this is the stale result that
  // goes into the file.
  EXPECT_NE(first.out.find("Food    $25.00"), std::string::npos) << first.out;
  ASSERT_TRUE(std::filesystem::exists(saved));

  // The file is given alone, with no formats or edits, so all that is printed comes from the file.
  // The table's name and the currency format of B3:B5 must have been saved, and the readers must
  // be evaluated again: 200/4 is 50, 200 + 50 is 250 and half of that is 125. B2 lies outside the
  // formatted range and has no dollar sign.
  const ToolRun reopened = RunZelcor({"run", saved});
  EXPECT_EQ(reopened.status, 0) << reopened.err;
  EXPECT_EQ(reopened.out,
            "Budget\n"
            "Item   Amount\n"
            "Rent       200\n"
            "Food    $50.00\n"
            "Total  $250.00\n"
            "Share  $125.00\n");

  // The formulas are stored as formulas: they print and can be shown again.
  const ToolRun json = RunZelcor({"run", "--json", "--show-formulas", saved});
  EXPECT_EQ(json.status, 0) << json.err;
  // Rows and columns count from 0 here, so [3][1] is row 4 of column B.
  const nlohmann::json cell = nlohmann::json::parse(json.out)["tables"][0]["rows"][3][1];
  EXPECT_EQ(cell["formula"], "=SUM(B2:B3)");
  // With --show-formulas the text is the formula too, in place of the result.
  EXPECT_EQ(cell["text"], "=SUM(B2:B3)");
  EXPECT_EQ(cell["address"], "B4");
}

TEST_F(ZelcorRunTest, DamagedSavedDocumentsAreRefusedWithOneLine) {
  const std::string saved = Path("good.zdoc");
  ASSERT_EQ(RunZelcor({"run", "--save", saved, Fixture("run_budget.csv")}).status, 0);
  const std::string bytes = ReadWhole(saved);
  // Makes sure that the cuts below, at 16 bytes and at half the size, really remove something.
  ASSERT_GT(bytes.size(), 64u);
  struct DamageCase {
    const char* name;
    std::string bytes;
  };
  std::string flipped = bytes;
  // An exclusive or with a value other than 0 changes the byte whatever it was. The size stays the
  // same, so the length of the file cannot give the damage away.
  flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x5A);
  // The last case is a sound CSV text under the .zdoc ending: it must be refused and not read as a
  // table.
  const std::vector<DamageCase> cases = {
      {"empty", ""},
      {"truncated", bytes.substr(0, bytes.size() / 2)},
      {"header only", bytes.substr(0, 16)},
      {"flipped byte", flipped},
      {"no document", "Item,Amount\nRent,100\n"},
  };
  for (const DamageCase& test : cases) {
    const std::string path = Path("damaged.zdoc");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the program opens it. Opening it also cuts off the content of the case before.
    std::ofstream(path, std::ios::binary) << test.bytes;
    const ToolRun run = RunZelcor({"run", path});
    EXPECT_EQ(run.status, 2) << test.name;
    EXPECT_EQ(run.out, "") << test.name;
    EXPECT_EQ(Lines(run.err).size(), 1u) << test.name << ": " << run.err;
    // The line must start with the program's name and the path; the reason after them may differ
    // from case to case.
    EXPECT_EQ(run.err.rfind("zelcor: " + path + ": ", 0), 0u) << test.name << ": " << run.err;
  }
}

TEST_F(ZelcorRunTest, BadUsageAndUnreadableInputExitWithTwoAndOneLine) {
  struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string expectedError;  // a part of the one line on the error stream
  };
  const std::string budget = Fixture("run_budget.csv");
  // A sound table, so that only the name taken from the file name, my-table, can be at fault.
  std::ofstream(Path("my-table.csv")) << "a,b\n";
  // A bare FILE.csv takes its table name from the file, so giving the budget twice is a clash of
  // names. The a.zdoc next to a table does not exist, yet the message is about the combination and
  // not about a file that cannot be read. For the range B2:C9 the message names its far corner,
  // C9, as the cell that is not there. A failed save counts as bad input too, and no table is
  // printed then.
  const std::vector<UsageCase> cases = {
      {"no input", {"run"}, "INPUT is required"},
      {"missing file", {"run", Fixture("missing.csv")}, "missing.csv: cannot be read"},
      {"missing saved document", {"run", Path("missing.zdoc")}, "missing.zdoc: "},
      {"unterminated quote", {"run", "T=" + Fixture("unterminated.csv")}, "line 3: a quoted field is not closed"},
      {"not utf-8", {"run", "T=" + Fixture("latin1.csv")}, "line 2: the text is not UTF-8"},
      {"empty table", {"run", "T=" + Fixture("empty.csv")}, "table T has no cells"},
      {"name from a file name that is no table name", {"run", Path("my-table.csv")}, "\"my-table\" is not valid"},
      {"table name twice", {"run", budget, budget}, "\"run_budget\" is already taken"},
      {"saved document with tables", {"run", Path("a.zdoc"), budget}, "one FILE.zdoc on its own"},
      {"save to another kind of file", {"run", "--save", Path("a.txt"), budget}, "--save wants a FILE.zdoc"},
      {"format without cells", {"run", "--format", "run_budget=currency", budget}, "--format wants TABLE!CELL"},
      {"format of no type", {"run", "--format", "run_budget!B2=money", budget}, "\"money\" is no format type"},
      {"format with bad places", {"run", "--format", "run_budget!B2=number:x", budget}, "no number of decimal places"},
      {"custom format without picture", {"run", "--format", "run_budget!B2=custom", budget}, "wants a picture"},
      {"format of no cell", {"run", "--format", "run_budget!B0=number", budget}, "\"B0\" is no cell"},
      {"format of an unknown table", {"run", "--format", "Other!B2=number", budget}, "no table is named \"Other\""},
      {"format outside the table", {"run", "--format", "run_budget!B2:C9=number", budget}, "has no cell C9"},
      {"set without text", {"run", "--set", "run_budget!B2", budget}, "--set wants TABLE!CELL=TEXT"},
      {"set of an unknown table", {"run", "--set", "Other!B2=1", budget}, "no table is named \"Other\""},
      {"set outside the table", {"run", "--set", "run_budget!Z1=1", budget}, "has no cell \"Z1\""},
      {"save into a missing folder", {"run", "--save", Path("none/a.zdoc"), budget}, "none/a.zdoc: "},
  };
  for (const UsageCase& test : cases) {
    const ToolRun run = RunZelcor(test.args);
    EXPECT_EQ(run.status, 2) << test.name;
    // Holds for the failed save as well: tables that were converted without error must not appear
    // before the error does.
    EXPECT_EQ(run.out, "") << test.name;
    EXPECT_EQ(Lines(run.err).size(), 1u) << test.name << ": " << run.err;
    EXPECT_NE(run.err.find(test.expectedError), std::string::npos) << test.name << ": " << run.err;
  }
}

TEST_F(ZelcorRunTest, TextThatDoesNotParseStaysTextAndIsReported) {
  const ToolRun plain = RunZelcor({"run", Fixture("run_broken.csv")});
  // Status 1 as for eval, but here the tables are still printed in full.
  EXPECT_EQ(plain.status, 1);
  // The texts that did not parse stand at the left like other texts, and the result 6.00 at the
  // right like other numbers.
  EXPECT_EQ(plain.out,
            "run_broken\n"
            "Label     Value\n"
            "Broken    =1+\n"
            "Fine            6.00\n"
            "Unclosed  =\"abc\n"
            "Unknown   =NOSUCH(1)\n");
  const std::vector<std::string> lines = Lines(plain.err);
  // One line for each of the three bad cells, in the order of the rows.
  ASSERT_EQ(lines.size(), 3u) << plain.err;
  // Position 1 is the plus sign counted without the "=", so "=1+" reports the same place as "1+".
  EXPECT_EQ(lines[0],
            "zelcor: run_broken!B2: \"=1+\" does not parse and stays text: 0x14F60D at 1, length 1: An operator has "
            "no operand after it");
  EXPECT_NE(lines[1].find("run_broken!B4: \"=\"abc\" does not parse"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("run_broken!B5: \"=NOSUCH(1)\" does not parse"), std::string::npos) << lines[2];

  const ToolRun json = RunZelcor({"run", "--json", Fixture("run_broken.csv")});
  EXPECT_EQ(json.status, 1);
  const nlohmann::json rows = nlohmann::json::parse(json.out)["tables"][0]["rows"];
  EXPECT_EQ(rows[1][1]["text"], "=1+");
  // The cell holds text and no formula, so formula is null, and error is what tells it apart from
  // an ordinary text.
  EXPECT_TRUE(rows[1][1]["formula"].is_null());
  EXPECT_EQ(rows[1][1]["error"], "0x14F60D at 1, length 1: An operator has no operand after it");
  // A good formula below a bad one is converted as usual.
  EXPECT_EQ(rows[2][1]["formula"], "=2*3");
  EXPECT_TRUE(rows[2][1]["error"].is_null());
}

TEST_F(ZelcorRunTest, JsonDescribesEveryCellOfEveryTable) {
  const std::string errors = Path("errors.csv");
  // Two formulas that parse but cannot be evaluated, and a text without an error for comparison.
  std::ofstream(errors) << "=1/0,=Other.A1,plain\n";
  const ToolRun run = RunZelcor({"run", "--json", Fixture("run_budget.csv"), "Errors=" + errors});
  // Evaluation errors leave the status at 0; only texts that do not parse make it 1.
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole document is one object on one line, unlike eval, which prints an object per formula.
  ASSERT_EQ(Lines(run.out).size(), 1u);
  const nlohmann::json all = nlohmann::json::parse(run.out);
  ASSERT_EQ(all["tables"].size(), 2u);
  EXPECT_EQ(all["tables"][0]["name"], "run_budget");
  EXPECT_EQ(Texts(all["tables"][0]),
            (std::vector<std::vector<std::string>>{
                {"Item", "Amount"}, {"Rent", "100"}, {"Food", "25.00"}, {"Total", "125.00"}, {"Share", "62.50"}}));
  const nlohmann::json food = all["tables"][0]["rows"][2][1];
  // Compared as a whole, so a missing key or an additional one fails, but the order of the keys
  // does not count.
  EXPECT_EQ(food, nlohmann::json::parse(R"({"address":"B3","text":"25.00","formula":"=B2/4","error":null})"));
  const nlohmann::json label = all["tables"][0]["rows"][2][0];
  EXPECT_TRUE(label["formula"].is_null());
  EXPECT_TRUE(label["error"].is_null());

  const nlohmann::json row = all["tables"][1]["rows"][0];
  EXPECT_EQ(all["tables"][1]["name"], "Errors");
  EXPECT_EQ(row[0]["text"], "?");
  // The message stands alone, without the code and position that a parse error has.
  EXPECT_EQ(row[0]["error"], "Division by zero");
  EXPECT_EQ(row[1]["address"], "B1");
  EXPECT_EQ(row[1]["error"], "There is no table named Other");
  EXPECT_TRUE(row[2]["error"].is_null());
}

TEST_F(ZelcorRunTest, ShowFormulasPrintsTheFormulasAsTheEnginePrintsThem) {
  const ToolRun run = RunZelcor({"run", "--show-formulas", Fixture("run_budget.csv")});
  EXPECT_EQ(run.status, 0) << run.err;
  // Column B is as wide as its longest text, the 11 characters of "=SUM(B2:B3)". The formulas
  // stand at the left as texts do, and the number 100 still ends at the right edge.
  EXPECT_EQ(run.out,
            "run_budget\n"
            "Item   Amount\n"
            "Rent           100\n"
            "Food   =B2/4\n"
            "Total  =SUM(B2:B3)\n"
            "Share  =B4/2\n");
}

TEST_F(ZelcorRunTest, CellsPastColumnZAndTextsBeyondAsciiShowAsTheyRead) {
  // Row 1: text and a formula result beyond ASCII, a tab, a line feed, and a formula in column AA.
  const std::string wide = Path("Wide.csv");
  // The text has four filled fields, A to D. The 22 commas and the one before "=1+1" then put that
  // formula in field 27, which is column AA. Inside a quoted field the quotes of the formula are
  // doubled.
  std::ofstream(wide) << "\xC3\xA9,\"=IF(1>0,\"\"n\xC3\xA9\"\",\"\"x\"\")\",\"a\tb\",\"two\nlines\""
                      << std::string(22, ',') << ",=1+1\nx,=AA1*3\n";
  const ToolRun text = RunZelcor({"run", wide});
  EXPECT_EQ(text.status, 0) << text.err;
  // Columns E to Z are empty and have no width, so only the gaps remain: 23 gaps of two spaces are
  // the 46. Widths count characters and not bytes: column B is 4 wide because of 6.00, so the two
  // characters of its first cell get two spaces of padding and two of gap. A tab and a line feed
  // each print as one space, which keeps a record on one line, and the second row ends at its last
  // filled cell.
  EXPECT_EQ(text.out, "Wide\n\xC3\xA9  n\xC3\xA9    a b  two lines" + std::string(46, ' ') +
                          "2.00\n"
                          "x  6.00\n");

  const ToolRun json = RunZelcor({"run", "--json", wide});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json rows = nlohmann::json::parse(json.out)["tables"][0]["rows"];
  EXPECT_EQ(rows[0][1],
            nlohmann::json::parse(
                "{\"address\":\"B1\",\"text\":\"n\xC3\xA9\",\"formula\":\"=IF(1>0,\\\"n\xC3\xA9\\\",\\\"x\\\")\","
                "\"error\":null}"));
  // JSON keeps the tab and the line feed that the plain form replaces.
  EXPECT_EQ(rows[0][2]["text"], "a\tb");
  EXPECT_EQ(rows[0][3]["text"], "two\nlines");
  // Index 26 is the 27th column, the first one whose address has two letters.
  EXPECT_EQ(rows[0][26]["address"], "AA1");
  EXPECT_EQ(rows[0][26]["text"], "2.00");
  EXPECT_EQ(rows[1][1]["address"], "B2");
  // Three times AA1, which is 2, although AA1 lies far to the right of the reader.
  EXPECT_EQ(rows[1][1]["text"], "6.00");
}

TEST_F(ZelcorRunTest, JsonEscapesWhatJsonNeedsAndNothingElse) {
  const std::string escapes = Path("Escapes.csv");
  std::ofstream(escapes) << "\"a\"\"b\",c\\d,\x01x,\"t\tu\",\xC3\xA9\n";
  const ToolRun run = RunZelcor({"run", "--json", escapes});
  ASSERT_EQ(run.status, 0) << run.err;
  // The cases follow the fields of the record from left to right, since the index of a case is
  // also the index of its cell.
  const struct {
    const char* written;
    const char* text;
  } cases[] = {
      {R"("text":"a\"b")", "a\"b"}, {R"("text":"c\\d")", "c\\d"},          {R"("text":"\u0001x")", "\x01x"},
      {R"("text":"t\tu")", "t\tu"}, {"\"text\":\"\xC3\xA9\"", "\xC3\xA9"},
  };
  const nlohmann::json row = nlohmann::json::parse(run.out)["tables"][0]["rows"][0];
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NE(run.out.find(cases[i].written), std::string::npos) << cases[i].written << " in " << run.out;
    // The parsed text must be the original again, so the escapes are also correct JSON.
    EXPECT_EQ(row[i]["text"], cases[i].text) << i;
  }
}

TEST_F(ZelcorRunTest, HelpDescribesTheVerbAndItsOptions) {
  const ToolRun run = RunZelcor({"run", "--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option :
       {"--show-formulas", "--json", "--no-live-updates", "--save", "--format", "--set", "INPUT"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  // The verb has to be listed in the program's general help too.
  EXPECT_NE(RunZelcor({"--help"}).out.find("run"), std::string::npos);
}

}  // namespace
}  // namespace zelcortest
