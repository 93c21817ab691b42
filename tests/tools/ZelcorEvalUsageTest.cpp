// The eval verb's command line, input errors, parse errors and output forms, run on the built program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/tools/ZelcorToolTestSupport.h"

namespace zelcortest {
namespace {

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string expectedError;  // a part of the one line on the error stream
};

// Where a case ends with the formula 1, that formula is valid by itself. The empty output stream
// therefore shows that a bad option or table stops the run before any result is printed.
TEST(ZelcorEvalUsageTest, BadUsageAndUnreadableInputExitWithTwoAndOneLine) {
  const std::string prices = "Prices=" + Fixture("prices.csv");
  // Table and formula names follow rules that the cases pin down. Rate and RATE are the same name,
  // so the second is a repeat. x2 and 12 are refused because a formula would read them as an
  // address or a number. Document is taken by the global context, so no table can have that name,
  // and --at does not accept it either. Rows count from 1, which makes B0 no cell. In Rate=2* the
  // position 1 counts within the formula 2*, not within the whole option.
  const std::vector<UsageCase> cases = {
      {"no verb", {}, "zelcor: A subcommand is required"},
      {"unknown verb", {"walk", "1"}, "zelcor: "},
      {"no formula", {"eval"}, "FORMULA is required"},
      {"unknown option", {"eval", "--tables", prices, "1"}, "zelcor: "},
      {"table without file", {"eval", "--table", "Prices", "1"}, "--table wants NAME=FILE.csv"},
      {"table without name", {"eval", "--table", "=x.csv", "1"}, "--table wants NAME=FILE.csv"},
      {"missing file", {"eval", "--table", "Prices=" + Fixture("missing.csv"), "1"}, "missing.csv: cannot be read"},
      {"folder as file", {"eval", "--table", "Prices=" + Fixture(""), "1"}, ": cannot be read"},
      {"unterminated quote",
       {"eval", "--table", "Prices=" + Fixture("unterminated.csv"), "1"},
       "unterminated.csv: line 3: a quoted field is not closed"},
      {"text after closing quote",
       {"eval", "--table", "Prices=" + Fixture("after-quote.csv"), "1"},
       "after-quote.csv: line 2: a character follows a closing quote"},
      {"not utf-8",
       {"eval", "--table", "Prices=" + Fixture("latin1.csv"), "1"},
       "latin1.csv: line 2: the text is not UTF-8"},
      {"empty file", {"eval", "--table", "Prices=" + Fixture("empty.csv"), "1"}, "table Prices has no cells"},
      {"invalid table name", {"eval", "--table", "Pri.ces=" + Fixture("prices.csv"), "1"}, "is not valid"},
      {"table name twice", {"eval", "--table", prices, "--table", prices, "1"}, "\"Prices\" is already taken"},
      {"table named as the global context",
       {"eval", "--table", "Document=" + Fixture("prices.csv"), "1"},
       "already taken"},
      {"name without formula", {"eval", "--name", "Rate", "1"}, "--name wants [CONTEXT.]NAME=FORMULA"},
      {"name in unknown table", {"eval", "--name", "Stock.Rate=2", "1"}, "no table is named \"Stock\""},
      {"name that is no name", {"eval", "--name", "Ra-te=2", "1"}, "is no name"},
      {"name that is an address", {"eval", "--name", "x2=2", "1"}, "reads as a cell address or a number"},
      {"name that is a number", {"eval", "--name", "12=2", "1"}, "reads as a cell address or a number"},
      {"name given twice", {"eval", "--name", "Rate=2", "--name", "RATE=3", "1"}, "the name RATE is given twice"},
      {"name that does not parse",
       {"eval", "--name", "Rate=2*", "1"},
       "--name Rate: the formula of Rate does not parse: 0x14F60D at 1, length 1: An operator has no operand after it"},
      {"at without table", {"eval", "--table", prices, "--at", "B2", "1"}, "--at wants CONTEXT.CELL"},
      {"at unknown table", {"eval", "--table", prices, "--at", "Stock.B2", "1"}, "no table is named \"Stock\""},
      {"at cell outside the table", {"eval", "--table", prices, "--at", "Prices.D1", "1"}, "has no cell \"D1\""},
      {"at no cell", {"eval", "--table", prices, "--at", "Prices.B0", "1"}, "has no cell \"B0\""},
      {"at the global context", {"eval", "--at", "Document.A1", "1"}, "no table is named \"Document\""},
  };
  for (const UsageCase& test : cases) {
    const ToolRun run = RunZelcor(test.args);
    // Status 2 means the run could not begin; a formula that does not parse gives 1 instead.
    EXPECT_EQ(run.status, 2) << test.name;
    EXPECT_EQ(run.out, "") << test.name;
    // Counts the lines of the whole stream, so a usage text printed after the message would fail
    // the case.
    EXPECT_EQ(Lines(run.err).size(), 1u) << test.name << ": " << run.err;
    // Looks for a part only, as some messages hold the path of the fixture folder.
    EXPECT_NE(run.err.find(test.expectedError), std::string::npos) << test.name << ": " << run.err;
  }
}

TEST(ZelcorEvalUsageTest, TableWithMoreRowsThanFormulasAddressIsRefused) {
  const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "zelcor-tall.csv";
  {
    std::ofstream file(path, std::ios::binary);
    // One row more than the limit of 16384, in a single column, so only the number of rows is too
    // large.
    for (int row = 0; row < 16385; ++row) file << "1\n";
  }
  const ToolRun run = RunZelcor({"eval", "--table", "Tall=" + path.string(), "1"});
  std::filesystem::remove(path);
  EXPECT_EQ(run.status, 2);
  // The message names both limits, whichever of them is exceeded.
  EXPECT_EQ(run.err, "zelcor: table Tall is larger than 16384 rows by 16383 columns\n");
}

TEST(ZelcorEvalUsageTest, HelpDescribesTheVerbAndItsOptions) {
  const ToolRun top = RunZelcor({"--help"});
  EXPECT_EQ(top.status, 0);
  EXPECT_NE(top.out.find("eval"), std::string::npos) << top.out;

  const ToolRun eval = RunZelcor({"eval", "--help"});
  EXPECT_EQ(eval.status, 0);
  // Checks that the names appear, not how the help is worded or laid out.
  for (const char* option : {"--table", "--name", "--at", "--show-formulas", "--json", "FORMULA"}) {
    EXPECT_NE(eval.out.find(option), std::string::npos) << option << " in " << eval.out;
  }
}

// Shared by two tests: expected is the error line in one and the engine's form of the formula in
// the other.
struct ParseCase {
  const char* formula;
  std::string expected;
};

TEST(ZelcorEvalUsageTest, ParseErrorsPrintCodePositionLengthAndText) {
  // Positions count from 0 and the length covers the part at fault. In "1 2" the second number is
  // at 2, after the space. For the unknown function the length is the 6 characters of its name,
  // without the bracket. For the open text, position 1 is the character after the quote and the
  // length 3 is abc. An open bracket is marked from the start to the end of the text, so a leading
  // "=" makes the length 3 instead of 2.
  const std::vector<ParseCase> cases = {
      {"1+", "parse error 0x14F60D at 1, length 1: An operator has no operand after it"},
      {"(1", "parse error 0x14F610 at 0, length 2: A bracket is not closed"},
      {"=(1", "parse error 0x14F610 at 0, length 3: A bracket is not closed"},
      {"NOSUCH(1)", "parse error 0x14F60B at 0, length 6: The function is not known"},
      {"\"abc", "parse error 0x14F602 at 1, length 3: A quoted text is not closed"},
      {"1 2", "parse error 0x14F612 at 2, length 1: An operator is missing"},
      {"*2", "parse error 0x14F60C at 0, length 1: An operand is missing"},
      {")", "parse error 0x14F60F at 0, length 1: A closing bracket or separator has no opening bracket"},
      {"()", "parse error 0x14F611 at 0, length 1: The brackets are empty"},
      {"1(", "parse error 0x14F60E at 1, length 1: A bracket follows a number or a text"},
      {"1,2", "parse error 0x14F613 at 1, length 1: A separator stands outside a function call or list"},
  };
  for (const ParseCase& test : cases) {
    // No table is loaded: these errors come from the text alone.
    const ToolRun run = RunZelcor({"eval", "--", test.formula});
    EXPECT_EQ(run.status, 1) << test.formula;
    // A parse error is printed among the results, in the place of its formula, and the error
    // stream stays empty.
    EXPECT_EQ(run.out, test.expected + "\n") << test.formula;
    EXPECT_EQ(run.err, "") << test.formula;
  }
}

TEST(ZelcorEvalUsageTest, OneFormulaThatDoesNotParseSetsTheStatusButEveryFormulaPrints) {
  // The bad formula stands between two good ones, to show that it neither stops the run nor has
  // its status overwritten by the good one after it.
  const ToolRun run = RunZelcor({"eval", "--show-formulas", "1+2", "1+", "=2*3"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                "=1+2", "parse error 0x14F60D at 1, length 1: An operator has no operand after it", "=2*3"}));
}

TEST(ZelcorEvalUsageTest, ShowFormulasPrintsTheEngineForm) {
  // The engine's form starts with "=", writes function names in capitals and drops spaces. The
  // second address of the range stays B4, without the table's name.
  const std::vector<ParseCase> cases = {
      {"=1+2", "=1+2"},
      {"1+2", "=1+2"},
      {"-3", "=-3"},
      {"sum( Prices.B2 : B4 )", "=SUM(Prices.B2:B4)"},
  };
  for (const ParseCase& test : cases) {
    const ToolRun run =
        RunZelcor({"eval", "--table", "Prices=" + Fixture("prices.csv"), "--show-formulas", test.formula});
    EXPECT_EQ(run.status, 0) << test.formula << ": " << run.err;
    EXPECT_EQ(run.out, test.expected + "\n") << test.formula;
  }
}

TEST(ZelcorEvalUsageTest, JsonGivesOneObjectPerFormulaWithTheParseError) {
  // With --show-formulas no result is worked out for "1+2": its text is the formula "=1+2" and not
  // 3.
  const ToolRun run = RunZelcor({"eval", "--json", "--show-formulas", "1+2", "(1"});
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;

  const nlohmann::json good = nlohmann::json::parse(lines[0]);
  // The formula is repeated as it was given, without the "=" that the text gets.
  EXPECT_EQ(good["formula"], "1+2");
  EXPECT_EQ(good["text"], "=1+2");
  EXPECT_FALSE(good.contains("parse_error"));
  // These keys stay in the object even when formulas are shown, so a reader can rely on them.
  for (const char* field : {"kind", "value", "code", "message"}) EXPECT_TRUE(good.contains(field)) << field;

  const nlohmann::json bad = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(bad["formula"], "(1");
  EXPECT_EQ(bad["kind"], "error");
  EXPECT_TRUE(bad["value"].is_null());
  EXPECT_EQ(bad["code"], "0x14F610");
  EXPECT_EQ(bad["message"], "A bracket is not closed");
  // The three pairs become a json object, since each begins with a string. Comparing whole objects
  // also fails on an extra key, while the order of the keys does not matter. The code is the same
  // as the one outside parse_error.
  EXPECT_EQ(bad["parse_error"], (nlohmann::json{{"code", "0x14F610"}, {"position", 0}, {"length", 2}}));
}

TEST(ZelcorEvalUsageTest, QuotedCsvWithCrlfLoads) {
  // --at is accepted only if the table has the cell, so C4 proves that at least four rows and
  // three columns were read.
  const ToolRun run =
      RunZelcor({"eval", "--table", "Notes=" + Fixture("quoted.csv"), "--at", "Notes.C4", "--show-formulas", "A1"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The formula itself is printed, so the content of A1 plays no part here.
  EXPECT_EQ(run.out, "=A1\n");
}

}  // namespace
}  // namespace zelcortest
