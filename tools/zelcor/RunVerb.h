#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `zelcor run`: builds a document of CSV tables with live updates, converts every "=" text into a
// formula and prints what the cells show; or opens a saved document and prints it, evaluated anew.
struct RunOptions {
  bool showFormulas = false;
  bool json = false;
  bool noLiveUpdates = false;
  std::string save;                  // FILE.zdoc, or empty
  std::vector<std::string> formats;  // TABLE!D2:D9=TYPE[:PLACES] or TABLE!CELL=custom:PICTURE
  std::vector<std::string> sets;     // TABLE!B3=TEXT
  std::vector<std::string> inputs;   // [NAME=]FILE.csv..., or one FILE.zdoc
  bool closeDocument = true;         // false when the process ends right after the run
};

// Exit status: 0 when every "=" text became a formula, 1 when one did not parse (it stays text and is
// reported on the error stream), 2 for bad usage or unreadable input (with one line on the error stream).
// The host must have started.
int RunRun(const RunOptions& options, std::ostream& out, std::ostream& err);
