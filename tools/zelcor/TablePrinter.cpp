#include "tools/zelcor/TablePrinter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

// Code points, so that a column of non-ASCII text lines up as well as ASCII does.
size_t Width(const std::string& utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A cell of several lines or with tabs would break the alignment: those characters print as spaces.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return text;
}

// Numbers as results show them: an optional sign or bracket and currency sign, then a digit.
bool LooksNumeric(const std::string& text) {
  size_t at = text.find_first_not_of("+-($ ");
  if (at != std::string::npos && text[at] == '.') ++at;
  return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

}  // namespace

void TablePrinter::PrintText(const std::vector<ShownTable>& tables, std::ostream& out) {
  bool first = true;
  for (const ShownTable& table : tables) {
    if (!first) out << "\n";
    first = false;
    out << table.name << "\n";
    std::vector<size_t> widths;
    for (const auto& row : table.rows) {
      if (widths.size() < row.size()) widths.resize(row.size(), 0);
      for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Width(OneLine(row[c].text)));
    }
    for (const auto& row : table.rows) {
      std::string line;
      for (size_t c = 0; c < row.size(); ++c) {
        const std::string text = OneLine(row[c].text);
        const std::string pad(widths[c] - Width(text), ' ');
        if (c > 0) line += "  ";
        line += LooksNumeric(text) ? pad + text : text + pad;
      }
      line.erase(line.find_last_not_of(' ') + 1);
      out << line << "\n";
    }
  }
}

void TablePrinter::PrintJson(const std::vector<ShownTable>& tables, std::ostream& out) {
  nlohmann::ordered_json all;
  all["tables"] = nlohmann::ordered_json::array();
  for (const ShownTable& table : tables) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& row : table.rows) {
      nlohmann::ordered_json cells = nlohmann::ordered_json::array();
      for (const ShownCell& cell : row) {
        nlohmann::ordered_json item;
        item["address"] = cell.address;
        item["text"] = cell.text;
        item["formula"] = cell.formula ? nlohmann::ordered_json(*cell.formula) : nlohmann::ordered_json(nullptr);
        item["error"] = cell.error ? nlohmann::ordered_json(*cell.error) : nlohmann::ordered_json(nullptr);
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
