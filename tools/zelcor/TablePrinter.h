#pragma once

#include <iosfwd>
#include <vector>

#include "tools/zelcor/RunSheet.h"

// The two output forms of the main job.
namespace TablePrinter {

// Each table under its name, its columns aligned (numbers to the right), a blank line between tables.
void PrintText(const std::vector<ShownTable>& tables, std::ostream& out);

// {"tables": [{"name": NAME, "rows": [[{"address", "text", "formula", "error"}, ...], ...]}]}
void PrintJson(const std::vector<ShownTable>& tables, std::ostream& out);

}  // namespace TablePrinter
