#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `zelcor eval`: evaluates formulas in a document made from CSV tables and named formulas.
struct EvalOptions {
  std::vector<std::string> tables;  // NAME=FILE.csv
  std::vector<std::string> names;   // [CONTEXT.]NAME=FORMULA
  std::string at;                   // CONTEXT.CELL, or empty for the global context
  bool showFormulas = false;
  bool json = false;
  std::vector<std::string> formulas;  // a leading "=" is optional
};

// Exit status: 0 when every formula parsed, 1 when one did not, 2 for bad usage or unreadable input
// (with one line on the error stream). The host must have started.
int RunEval(const EvalOptions& options, std::ostream& out, std::ostream& err);
