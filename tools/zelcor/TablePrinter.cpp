#include "tools/zelcor/TablePrinter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A cell of several lines or with tabs would break the alignment: those characters print as spaces.
char OneLine(char c) { return c == '\r' || c == '\n' || c == '\t' ? ' ' : c; }

// Numbers as results show them: an optional sign or bracket and currency sign, then a digit; the text as
// it prints, on one line.
bool LooksNumeric(std::string_view text) {
  size_t at = 0;
  const size_t size = text.size();
  const auto c = [&](size_t i) { return OneLine(text[i]); };
  while (at < size && (c(at) == '+' || c(at) == '-' || c(at) == '(' || c(at) == '$' || c(at) == ' ')) ++at;
  if (at < size && c(at) == '.') ++at;
  return at < size && c(at) >= '0' && c(at) <= '9';
}

}  // namespace

void TablePrinter::PrintText(const std::vector<ShownTable>& tables, std::ostream& out) {
  bool first = true;
  std::string lines;
  for (const ShownTable& table : tables) {
    if (!first) lines += "\n";
    first = false;
    lines += table.name;
    lines += "\n";
    // Making a text one line changes no character's width.
    std::vector<size_t> widths;
    for (const auto& row : table.rows) {
      if (widths.size() < row.size()) widths.resize(row.size(), 0);
      for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max<size_t>(widths[c], row[c].width);
    }
    for (const auto& row : table.rows) {
      const size_t lineStart = lines.size();
      for (size_t c = 0; c < row.size(); ++c) {
        const ShownCell& cell = row[c];
        const std::string_view text = table.Text(cell);
        const size_t pad = widths[c] - cell.width;
        // The cell goes in with its padding at once: the new characters are spaces, and the text goes
        // before its padding or, for a number, after it.
        const size_t at = lines.size();
        const size_t gap = c > 0 ? 2 : 0;
        lines.resize(at + gap + pad + text.size(), ' ');
        const size_t textAt = at + gap + (LooksNumeric(text) ? pad : 0);
        if (!text.empty()) std::memcpy(&lines[textAt], text.data(), text.size());
        if (cell.breaks) {
          for (size_t i = textAt; i < textAt + text.size(); ++i) lines[i] = OneLine(lines[i]);
        }
      }
      // Trailing spaces go, down to the line's start.
      size_t keep = lines.size();
      while (keep > lineStart && lines[keep - 1] == ' ') --keep;
      lines.resize(keep);
      lines += "\n";
      if (lines.size() > (1 << 16)) {
        out << lines;
        lines.clear();
      }
    }
  }
  out << lines;
}

void TablePrinter::PrintJson(const std::vector<ShownTable>& tables, std::ostream& out) {
  const auto text = [](const std::unique_ptr<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
  };
  nlohmann::ordered_json all;
  all["tables"] = nlohmann::ordered_json::array();
  for (const ShownTable& table : tables) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    std::vector<std::string> letters;
    for (size_t r = 0; r < table.rows.size(); ++r) {
      const auto& row = table.rows[r];
      while (letters.size() < row.size()) letters.push_back(table.ColumnLetters(letters.size()));
      const std::string number = table.RowNumber(r);
      nlohmann::ordered_json cells = nlohmann::ordered_json::array();
      for (size_t c = 0; c < row.size(); ++c) {
        const ShownCell& cell = row[c];
        nlohmann::ordered_json item;
        item["address"] = letters[c] + number;
        item["text"] = std::string(table.Text(cell));
        item["formula"] = text(cell.formula);
        item["error"] = text(cell.error);
        cells.push_back(std::move(item));
      }
      rows.push_back(std::move(cells));
    }
    nlohmann::ordered_json entry;
    entry["name"] = table.name;
    entry["rows"] = std::move(rows);
    all["tables"].push_back(std::move(entry));
  }
  // Replacement characters instead of an exception for text that is not UTF-8.
  out << all.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}
