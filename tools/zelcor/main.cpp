// zelcor: the command-line front end of the stand-in host, with the Zelcor plug-in loaded.
#include <CLI/CLI.hpp>

#include <iostream>

#include "src/common/ZelcorPlugIn.h"
#include "tools/zelcor/EvalVerb.h"

int main(int argc, char** argv) {
  CLI::App app{"zelcor: the stand-in host of the Zelcor formula plug-in, on the command line."};
  app.require_subcommand(1);
  app.footer("Run zelcor eval --help for the eval verb.");

  EvalOptions options;
  CLI::App* eval = app.add_subcommand("eval", "Evaluate formulas in a new document made of CSV tables");
  eval->footer(
      "Each --table adds a table whose cells hold the CSV file's fields as plain text; formulas refer to it as\n"
      "NAME.B2 or NAME.A1:B4. Each FORMULA prints one line: its result; \"?\", a tab and the message for an\n"
      "evaluation error; or \"parse error\" with the error's code, position, length and text. Exit status: 0 when\n"
      "every formula parsed, 1 when one did not, 2 for bad usage or unreadable input. Put -- before formulas\n"
      "that start with \"-\".\n\n"
      "Example: zelcor eval --table Prices=examples/prices.csv '=SUM(Prices.B2:B4)'");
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

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "zelcor: " << e.what() << " (see zelcor --help)\n";
    return 2;
  }

  std::string error;
  if (!ZelcorStartHost(&error)) {
    std::cerr << "zelcor: the host did not start: " << error << "\n";
    return 2;
  }
  return RunEval(options, std::cout, std::cerr);
}
