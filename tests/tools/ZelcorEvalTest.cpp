// The eval verb's results: tables, named formulas, the place of --at, and the two output forms.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/tools/ZelcorToolTestSupport.h"

namespace zelcortest {
namespace {

struct EvalCase {
  const char* name;
  std::vector<std::string> options;
  std::string formula;
  std::string expected;
};

// Puts both fixture tables first, then the case's options, then "--" and the formula. Arguments
// after "--" are read as formulas, so callers can append more of them to the result.
std::vector<std::string> EvalArgs(const std::vector<std::string>& options, const std::string& formula) {
  std::vector<std::string> args = {"eval", "--table", "Prices=" + Fixture("prices.csv"), "--table",
                                   "Notes=" + Fixture("quoted.csv")};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("--");
  args.push_back(formula);
  return args;
}

TEST(ZelcorEvalTest, PrintsTheResultOfEachFormula) {
  // The values follow from the fixture: Prices.B2 is 1.5 and C2 is 4, so their product is 6. With
  // --at Prices.C2 a bare B2 means Prices.B2, and B2*2 gives 3. Tax belongs to Prices and is found
  // by its bare name because --at places the formula in that table. Names match in either case:
  // Stock is read as stock.
  const std::vector<EvalCase> cases = {
      {"number", {}, "=1+2*3", "7"},
      {"seven significant digits", {}, "1/3", "0.3333333"},
      {"text", {}, "\"a\"&\"b\"", "ab"},
      {"sum of a range in a table", {}, "=SUM(Prices.B2:B4)", "6.75"},
      {"cells of a table", {}, "Prices.B2*Prices.C2", "6"},
      {"cell text", {}, "Prices.A3", "Pear"},
      {"quoted field with a comma", {}, "Notes.A2", "Smith, John"},
      {"quoted field with doubled quotes", {}, "Notes.B2", "He said \"hi\""},
      {"number after crlf records", {}, "Notes.C3+Notes.C4", "50"},
      {"global named formula", {"--name", "Rate=0.5"}, "Rate*4", "2"},
      {"named formula over cells", {"--name", "Stock=SUM(Prices.C2:C4)"}, "stock", "9"},
      {"relative address at a cell", {"--at", "Prices.C2"}, "B2*2", "3"},
      {"cell of --at in lower case", {"--at", "Prices.c3"}, "B3*3", "6"},
      {"table's named formula at its cell", {"--name", "Prices.Tax=0.1", "--at", "Prices.A1"}, "Tax*10", "1"},
  };
  for (const EvalCase& test : cases) {
    const ToolRun run = RunZelcor(EvalArgs(test.options, test.formula));
    EXPECT_EQ(run.status, 0) << test.name << ": " << run.err;
    EXPECT_EQ(run.out, test.expected + "\n") << test.name;
    EXPECT_EQ(run.err, "") << test.name;
  }
}

TEST(ZelcorEvalTest, EvaluationErrorsAreResultsWithTheirMessage) {
  // Prices.5 gives the error whose message key is translated only when its text is taken.
  const std::vector<std::string> formulas = {"1/0", "Stock.B2", "Prices.5", "1+2"};
  std::vector<std::string> args = EvalArgs({}, formulas[0]);
  args.insert(args.end(), formulas.begin() + 1, formulas.end());
  const ToolRun run = RunZelcor(args);
  // An evaluation error counts as an answer, so the status stays 0.
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // Stops here on a wrong count, since the checks below index the lines.
  ASSERT_EQ(lines.size(), 4u) << run.out;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].rfind("?\t", 0), 0u) << lines[i];
    // The prefix is two characters long, so a longer line has a message after it.
    EXPECT_GT(lines[i].size(), 2u) << lines[i];
    EXPECT_EQ(lines[i].find("zq14f6k"), std::string::npos) << "untranslated key: " << lines[i];
  }
  // The message has to name the table that was not loaded.
  EXPECT_NE(lines[1].find("Stock"), std::string::npos) << lines[1];
  // The last formula still gives its result after three errors.
  EXPECT_EQ(lines[3], "3");
}

TEST(ZelcorEvalTest, JsonDescribesEachKindAndAgreesWithTheLines) {
  // One formula for each kind: a number, a string, an error, and a lone "=", which gives none.
  const std::vector<std::string> formulas = {"SUM(Prices.B2:B4)", "Prices.A3", "1/0", "="};
  std::vector<std::string> args = EvalArgs({}, formulas[0]);
  args.insert(args.end(), formulas.begin() + 1, formulas.end());
  const ToolRun plain = RunZelcor(args);
  // Goes right after the verb; behind the "--" it would be taken for a formula.
  args.insert(args.begin() + 1, "--json");
  const ToolRun json = RunZelcor(args);
  EXPECT_EQ(json.status, 0) << json.err;
  const std::vector<std::string> lines = Lines(json.out);
  const std::vector<std::string> plainLines = Lines(plain.out);
  ASSERT_EQ(lines.size(), 4u) << json.out;
  ASSERT_EQ(plainLines.size(), 4u) << plain.out;

  const nlohmann::json number = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(number["formula"], "SUM(Prices.B2:B4)");
  EXPECT_EQ(number["kind"], "number");
  EXPECT_EQ(number["text"], "6.75");
  EXPECT_DOUBLE_EQ(number["value"].get<double>(), 6.75);
  EXPECT_TRUE(number["code"].is_null());
  EXPECT_EQ(number["message"], "");

  const nlohmann::json text = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(text["kind"], "string");
  EXPECT_EQ(text["text"], "Pear");
  EXPECT_TRUE(text["value"].is_null());

  const nlohmann::json error = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(error["kind"], "error");
  EXPECT_EQ(error["text"], "?");
  EXPECT_TRUE(error["value"].is_null());
  // Compares the beginning only, so the rest of the code is left open.
  EXPECT_EQ(error["code"].get<std::string>().rfind("0x14F6", 0), 0u) << error;
  // Both forms must carry the same message: the plain line is the text "?", a tab and the message.
  EXPECT_EQ(plainLines[2], "?\t" + error["message"].get<std::string>());
  // Asked with contains because [] on a const json object requires the key to exist.
  EXPECT_FALSE(error.contains("parse_error"));

  const nlohmann::json none = nlohmann::json::parse(lines[3]);
  EXPECT_EQ(none["kind"], "none");
  EXPECT_EQ(none["text"], "?");
  // Without a message there is no tab either.
  EXPECT_EQ(plainLines[3], "?");
}

TEST(ZelcorEvalTest, TheReadmeMainJobPrintsWhatTheReadmeShows) {
  // The table's path is relative, so it resolves against the folder the program runs in. This is
  // not the fixture table: its sum is 4.55, not 6.75.
  const ToolRun run = RunZelcor(
      {"eval", "--table", "Prices=examples/prices.csv", "=SUM(Prices.B2:B4)", "=Prices.B2*Prices.C2", "=Prices.A4"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "4.55\n12\nPlum, red\n");
  const std::string readme = ReadWhole(std::string(ZELCOR_SOURCE_DIR) + "/README.md");
  // The closing fence follows the output directly, so the README must show it whole and to the
  // byte, with no line added at the end.
  EXPECT_NE(readme.find("```text\n" + run.out + "```"), std::string::npos) << "README shows another output";
}

}  // namespace
}  // namespace zelcortest
