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
  // One buffer, grown ahead of what it holds and written out in parts; used counts what it holds.
  std::string lines;
  size_t used = 0;
  const auto reserve = [&](size_t count) {
    if (lines.size() - used < count) lines.resize(std::max(2 * lines.size(), used + count) + 256);
  };
  const auto append = [&](std::string_view text) {
    reserve(text.size());
    if (!text.empty()) std::memcpy(&lines[used], text.data(), text.size());
    used += text.size();
  };
  bool first = true;
  for (const ShownTable& table : tables) {
    if (!first) append("\n");
    first = false;
    append(table.name);
    append("\n");
    // Making a text one line changes no character's width.
    std::vector<size_t> widths(table.columns, 0);
    for (size_t r = 0; r < table.rowCount; ++r) {
      for (size_t c = 0; c < table.columns; ++c) widths[c] = std::max<size_t>(widths[c], table.At(r, c).width);
    }
    for (size_t r = 0; r < table.rowCount; ++r) {
      const size_t lineStart = used;
      for (size_t c = 0; c < table.columns; ++c) {
        const ShownCell& cell = table.At(r, c);
        const std::string_view text = table.Text(cell);
        const size_t pad = widths[c] - cell.width;
        // The cell goes in with its padding at once: the text goes before its padding or, for a number,
        // after it.
        const size_t gap = c > 0 ? 2 : 0;
        const size_t count = gap + pad + text.size();
        reserve(count + 1);
        char* const at = &lines[used];
        const size_t textAt = gap + (LooksNumeric(text) ? pad : 0);
        std::memset(at, ' ', count);
        if (!text.empty()) std::memcpy(at + textAt, text.data(), text.size());
        if (cell.breaks) {
          for (size_t i = textAt; i < textAt + text.size(); ++i) at[i] = OneLine(at[i]);
        }
        used += count;
      }
      // Trailing spaces go, down to the line's start.
      while (used > lineStart && lines[used - 1] == ' ') --used;
      append("\n");
      if (used > (1 << 16)) {
        out.write(lines.data(), static_cast<std::streamsize>(used));
        used = 0;
      }
    }
  }
  out.write(lines.data(), static_cast<std::streamsize>(used));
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
    for (size_t r = 0; r < table.rowCount; ++r) {
      while (letters.size() < table.columns) letters.push_back(table.ColumnLetters(letters.size()));
      const std::string number = table.RowNumber(r);
      nlohmann::ordered_json cells = nlohmann::ordered_json::array();
      for (size_t c = 0; c < table.columns; ++c) {
        const ShownCell& cell = table.At(r, c);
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
