/*
 * Runs the eval verb: it builds a document from the options and prints one line for each formula,
 * plain or as JSON. Tables are added first, then names, then the place is looked up, because names
 * and the place refer to tables by context name. All formulas are evaluated at that one place. Bad
 * usage or a host failure ends the run at once through Fail, while a formula that does not parse
 * is printed as a result and only changes the exit status.
 */
#include "tools/zelcor/EvalVerb.h"

#include <nlohmann/json.hpp>

#include <ostream>

#include "tools/zelcor/CsvReader.h"
#include "tools/zelcor/EvalDocument.h"
#include "tools/zelcor/FormulaResult.h"
#include "tools/zelcor/ParseErrorText.h"

namespace {

// Splits at the first '='; false when there is none or nothing before it.
bool SplitAssignment(const std::string& text, std::string* left, std::string* right) {
  // Only the first '=' separates, so the right side may contain more of them: "T=a=b.csv" gives
  // "T" and "a=b.csv". An empty right side passes; RunEval refuses it for tables.
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  *left = text.substr(0, equals);
  *right = text.substr(equals + 1);
  return true;
}

// Splits "CONTEXT.NAME" at its last '.'; context names hold no '.', and neither do names or cells.
void SplitQualified(const std::string& text, std::string* context, std::string* name) {
  // "Rates.B3" gives "Rates" and "B3". Without a dot the context is empty, which AddName takes as
  // global and --at refuses.
  const size_t dot = text.rfind('.');
  *context = dot == std::string::npos ? std::string() : text.substr(0, dot);
  *name = dot == std::string::npos ? text : text.substr(dot + 1);
}

const char* KindName(FormulaResult::Kind kind) {
  switch (kind) {
    case FormulaResult::Kind::kNumber:
      return "number";
    case FormulaResult::Kind::kString:
      return "string";
    case FormulaResult::Kind::kError:
      return "error";
    case FormulaResult::Kind::kNone:
      break;
  }
  return "none";
}

std::string PlainLine(const FormulaResult& result, bool showFormulas) {
  if (!result.parsed) {
    return "parse error " +
           ParseErrorText::Describe(ErrorCode(result.parseCode), result.parsePosition, result.parseLength);
  }
  // Tested before the error kind, so a formula that parses but evaluates to an error is still
  // shown as a formula.
  if (showFormulas) return "=" + result.printed;
  if (result.kind == FormulaResult::Kind::kError) return "?\t" + result.message;
  return result.text;
}

// ordered_json keeps the keys in the order they are set here. Both branches write the same six
// keys, and parse_error is added only when parsing failed.
nlohmann::ordered_json JsonLine(const std::string& formula, const FormulaResult& result, bool showFormulas) {
  nlohmann::ordered_json line;
  line["formula"] = formula;
  if (!result.parsed) {
    const ErrorCode code(result.parseCode);
    line["kind"] = "error";
    line["text"] = nullptr;
    line["value"] = nullptr;
    line["code"] = ParseErrorText::Hex(code);
    line["message"] = ParseErrorText::Text(code);
    line["parse_error"] = {
        {"code", ParseErrorText::Hex(code)}, {"position", result.parsePosition}, {"length", result.parseLength}};
    return line;
  }
  line["kind"] = KindName(result.kind);
  line["text"] = showFormulas ? "=" + result.printed : result.text;
  // Only number results carry a value; the others write null.
  line["value"] = result.value ? nlohmann::ordered_json(*result.value) : nlohmann::ordered_json(nullptr);
  line["code"] = result.kind == FormulaResult::Kind::kError
                     ? nlohmann::ordered_json(ParseErrorText::Hex(ErrorCode(result.errorCode)))
                     : nlohmann::ordered_json(nullptr);
  // Empty, not null, unless the evaluation gave an error.
  line["message"] = result.message;
  return line;
}

int Fail(std::ostream& err, const std::string& message) {
  err << "zelcor: " << message << "\n";
  return 2;
}

}  // namespace

int RunEval(const EvalOptions& options, std::ostream& out, std::ostream& err) {
  EvalDocument document;
  std::string error;
  if (!document.Open(&error)) return Fail(err, error);

  for (const std::string& table : options.tables) {
    std::string name;
    std::string path;
    if (!SplitAssignment(table, &name, &path) || path.empty()) {
      return Fail(err, "--table wants NAME=FILE.csv, not \"" + table + "\"");
    }
    CsvReader::Table rows;
    if (!CsvReader::ReadFile(path, &rows, &error) || !document.AddTable(name, rows, &error)) return Fail(err, error);
  }
  for (const std::string& assignment : options.names) {
    std::string qualified;
    std::string formula;
    // Split at '=' before the dot is looked for, so the dot in "Rates.Net=1.5" that belongs to the
    // number never reaches SplitQualified.
    if (!SplitAssignment(assignment, &qualified, &formula)) {
      return Fail(err, "--name wants [CONTEXT.]NAME=FORMULA, not \"" + assignment + "\"");
    }
    std::string context;
    std::string name;
    SplitQualified(qualified, &context, &name);
    if (!document.AddName(context, name, formula, &error)) return Fail(err, "--name " + qualified + ": " + error);
  }
  TextIndex place = document.GetGlobalIndex();
  if (!options.at.empty()) {
    std::string context;
    std::string cell;
    SplitQualified(options.at, &context, &cell);
    if (context.empty()) return Fail(err, "--at wants CONTEXT.CELL, not \"" + options.at + "\"");
    if (!document.FindCell(context, cell, &place, &error)) return Fail(err, "--at: " + error);
  }

  int status = 0;
  for (const std::string& formula : options.formulas) {
    FormulaResult result;
    // False means that nothing could be evaluated at all, so the run ends with 2. A parse error
    // sets the status to 1, which later formulas do not reset.
    if (!EvaluateFormulaAt(document.GetStoryRef(), place, formula, &result, &error)) return Fail(err, error);
    if (!result.parsed) status = 1;
    if (options.json) {
      out << JsonLine(formula, result, options.showFormulas).dump() << "\n";
    } else {
      out << PlainLine(result, options.showFormulas) << "\n";
    }
  }
  out.flush();
  return status;
}
