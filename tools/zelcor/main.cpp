// zelcor: the command-line front end of the stand-in host, with the Zelcor plug-in loaded.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>

#include "host/object/SmallBlocks.h"
#include "src/common/ZelcorPlugIn.h"
#include "tools/zelcor/EvalVerb.h"
#include "tools/zelcor/RunVerb.h"

// Linked only into the build that records a profile of the program (ZELCOR_PGO); nil elsewhere.
extern "C" void __gcov_dump() __attribute__((weak));

// Registers both verbs, parses the arguments, starts the host and hands over to one verb. The
// order matters: parsing fills the option structs, and the host starts only after it, so help and
// usage errors return without starting the host. Statuses are 0 to 2, as the verbs' help texts
// promise.
int main(int argc, char** argv) {
  CLI::App app{"zelcor: the stand-in host of the Zelcor formula plug-in, on the command line."};
  // Exactly one verb must be given. The end of main relies on this: when run was not parsed, eval
  // was.
  app.require_subcommand(1);
  app.footer("Run zelcor run --help or zelcor eval --help for a verb.");

  // CLI11 keeps references to these fields and writes to them during app.parse, so the struct has
  // to outlive the parse.
  EvalOptions options;
  CLI::App* eval = app.add_subcommand("eval", "Evaluate formulas in a new document made of CSV tables");
  eval->footer(
      "Each --table adds a table whose cells hold the CSV file's fields as plain text; formulas refer to it as\n"
      "NAME.B2 or NAME.A1:B4. Each FORMULA prints one line: its result; \"?\", a tab and the message for an\n"
      "evaluation error; or \"parse error\" with the error's code, position, length and text. Exit status: 0 when\n"
      "every formula parsed, 1 when one did not, 2 for bad usage or unreadable input. Put -- before formulas\n"
      "that start with \"-\".\n\n"
      "Example: zelcor eval --table Prices=examples/prices.csv '=SUM(Prices.B2:B4)'");
  // A vector option would by default go on taking the arguments after it. With extra arguments
  // off, each --table takes one value: in "--table A=a.csv '=1'" the "=1" is left for FORMULA.
  eval->add_option("--table", options.tables, "Add a table named NAME made from an RFC 4180 CSV file (UTF-8)")
      ->type_name("NAME=FILE.csv")
      ->allow_extra_args(false);
  eval->add_option("--name", options.names, "Add a named formula to the global context, or to the table CONTEXT")
      ->type_name("[CONTEXT.]NAME=FORMULA")
      ->allow_extra_args(false);
  eval->add_option("--at", options.at, "Evaluate in the place of that table cell instead of the global context")
      ->type_name("CONTEXT.CELL");
  eval->add_flag("--show-formulas", options.showFormulas, "Print each formula as the engine prints it, after \"=\"");
  eval->add_flag("--json", options.json,
                 "Print one JSON object per formula: formula, kind, text, value, code, message and, for a "
                 "parse error, parse_error");
  eval->add_option("FORMULA", options.formulas, "Formula text; a leading \"=\" is optional")->required();

  // Bound by reference like the eval options; a field whose option is not given keeps its default
  // from the struct.
  RunOptions runOptions;
  CLI::App* run =
      app.add_subcommand("run", "Turn the \"=\" texts of CSV tables into formulas and print what the cells show");
  run->footer(
      "Builds a document with one table per CSV file (named after the file, or NAME=FILE.csv), with live\n"
      "updates on, converts every cell whose text begins with \"=\" into a formula and prints each table as\n"
      "its cells show it. FILE.zdoc opens a saved document instead and evaluates its formulas anew. A text\n"
      "that does not parse stays text and is reported. Exit status: 0, 1 when a text did not parse, 2 for bad\n"
      "usage or unreadable input.\n\n"
      "Example: zelcor run --format 'Invoice!D2:D7=currency:2' Invoice=examples/invoice.csv Rates=examples/rates.csv");
  run->add_flag("--show-formulas", runOptions.showFormulas, "Show \"=\" and each formula instead of its result");
  run->add_flag("--json", runOptions.json,
                "Print {\"tables\": [{\"name\", \"rows\": [[{\"address\", \"text\", \"formula\", \"error\"}]]}]}");
  run->add_flag("--no-live-updates", runOptions.noLiveUpdates,
                "Switch the application's live updates off: edits do not re-evaluate the formulas that read them");
  run->add_option("--save", runOptions.save, "Write the document to the file")->type_name("FILE.zdoc");
  // One value for each --format, as with --table. Otherwise, in the footer's example,
  // Invoice=examples/invoice.csv would be taken as a second format and the required INPUT would be
  // missing.
  run->add_option("--format", runOptions.formats,
                  "Set the number format of cells before conversion: TYPE is general, number, currency, "
                  "percentage or scientific with optional decimal places, or custom:PICTURE")
      ->type_name("TABLE!CELL[:CELL]=TYPE[:PLACES]")
      ->allow_extra_args(false);
  run->add_option("--set", runOptions.sets, "After conversion, replace a cell's text as typing would")
      ->type_name("TABLE!CELL=TEXT")
      ->allow_extra_args(false);
  run->add_option("INPUT", runOptions.inputs, "[NAME=]TABLE.csv..., or one FILE.zdoc")->required();

  try {
    // Help requests arrive as exceptions derived from ParseError, so their handlers must come
    // first; after the general one, --help would end as bad usage with status 2. app.exit prints
    // the help and returns 0.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // The message is printed here and not through app.exit, which would return CLI11's own error
    // codes instead of 2.
    std::cerr << "zelcor: " << e.what() << " (see zelcor --help)\n";
    return 2;
  }

  std::string error;
  // Both verbs work in the running host, so this comes before either of them.
  if (!ZelcorStartHost(&error)) {
    std::cerr << "zelcor: the host did not start: " << error << "\n";
    return 2;
  }
  if (run->parsed()) {
    // The document goes with the process: freeing its objects one by one takes a good part of a large run.
    runOptions.closeDocument = false;
    // The run's memory is faulted in on another thread while this one works.
    SmallBlocks::PrepareAhead();
    const int status = RunRun(runOptions, std::cout, std::cerr);
    // std::_Exit flushes no streams and runs no destructors, so output still buffered here would
    // be lost.
    std::cout.flush();
    std::cerr.flush();
    // Leaving skips the exit handlers, which would have written the profile.
    if (__gcov_dump != nullptr) __gcov_dump();
    std::_Exit(status);
  }
  // Eval takes the ordinary way out: returning from main runs the exit handlers and flushes the
  // standard streams.
  return RunEval(options, std::cout, std::cerr);
}
