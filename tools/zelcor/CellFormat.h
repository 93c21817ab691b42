#pragma once

#include <optional>
#include <string>

#include "host/tables/GridAddress.h"

class EvalDocument;

// A --format option: the number-format attributes to set on a block of one table's cells.
struct CellFormat {
  std::string table;
  GridAddress first;                   // top left
  GridAddress last;                    // bottom right
  int32 formatType = 0;                // an IZelcorFormulaFormatType value
  std::optional<int32> places;         // decimal places, when given
  std::optional<std::string> picture;  // the custom picture of the custom type

  // "TABLE!D2:D9=currency:2", "TABLE!B3=custom:#,##0.0" or "TABLE!C2=general"; false with a message.
  static bool Parse(const std::string& text, CellFormat* format, std::string* error);

  // Sets the attributes on the text of every cell of the block; empty cells have no text to hold them.
  // False with a message when the table or a cell is missing.
  bool Apply(const EvalDocument& document, std::string* error) const;
};
