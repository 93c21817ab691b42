#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/db/UIDRef.h"
#include "host/tables/GridAddress.h"

class EvalDocument;

// What one cell shows, for printing.
struct ShownCell {
  size_t textAt = 0;                     // the cell's text without the formula markers, in ShownTable::texts
  uint32_t textSize = 0;                 // its bytes
  uint32_t width = 0;                    // its code points
  bool breaks = false;                   // it holds a CR, LF or tab
  std::unique_ptr<std::string> formula;  // "=" and the formula as the engine prints it
  std::unique_ptr<std::string> error;    // an evaluation error's message, or why the "=" text is no formula
};

struct ShownTable {
  std::string name;
  GridAddress first;  // the cell of At(0, 0)
  size_t rowCount = 0;
  size_t columns = 0;
  std::vector<ShownCell> cells;  // row by row
  std::string texts;             // the cells' texts as UTF-8, one after another

  const ShownCell& At(size_t row, size_t col) const { return cells[row * columns + col]; }
  std::string_view Text(const ShownCell& cell) const { return {texts.data() + cell.textAt, cell.textSize}; }

  // A cell's address as formulas write it, D2: the column's letters and the row's number.
  std::string ColumnLetters(size_t col) const;
  std::string RowNumber(size_t row) const;
};

// The main job's work on a document's tables: converting "=" texts into formulas, evaluating them in an
// order in which every formula comes after the formulas whose cells it reads, letting the command queue
// settle, editing cells and reading back what they show.
class RunSheet {
 public:
  explicit RunSheet(const EvalDocument& document) : mDocument(document) {}

  // Every table of every story, in story order and then in text order.
  std::vector<UID> Tables() const;
  std::string TableName(UID table) const;

  // Converts every cell of the table whose text begins with "=" through the convert-text-to-formula
  // command. Text that does not parse stays as it is and is remembered, with its reason, in ParseFailures.
  bool ConvertFormulas(UID table, std::string* error);
  // "TABLE!B3: \"=1+\" does not parse and stays text: 0x14F60D at 1, ..." for each, in the order met.
  const std::vector<std::string>& ParseFailures() const { return mFailureLines; }

  // Has every formula of the document written anew, readers after the cells they read (formulas on a
  // cycle last, where they show the cycle).
  bool EvaluateAll(std::string* error);

  // Has the formulas of a block of cells written anew.
  bool EvaluateBlock(UID table, const GridAddress& first, const GridAddress& last, std::string* error);

  // Replaces the text of a cell, as typing would ("TABLE!B3=TEXT").
  bool SetCell(const std::string& assignment, std::string* error);

  // Runs the command queue until it is empty; false with a message when it keeps refilling.
  static bool Settle(std::string* error);

  // The cells of the table as they show now; the printed formulas and their error messages only when asked
  // for (the messages cost an evaluation).
  ShownTable Show(UID table, bool withFormulas) const;

 private:
  IDataBase* DataBase() const;

  const EvalDocument& mDocument;
  std::map<std::pair<UID, GridAddress>, std::string> mFailures;
  std::vector<std::string> mFailureLines;
};
