/*
 * Turns the text of one --format option into a block of table cells plus number-format attributes,
 * then sets those attributes on the cells' text in an open document. Parse works on the text
 * alone, so it cannot tell whether the table or its cells exist; Apply checks that against the
 * document before it changes anything. The block passes between them as two ordered corners, which
 * Apply's loops rely on. Both return false with a message on failure.
 */
#include "tools/zelcor/CellFormat.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "host/commands/CmdUtils.h"
#include "host/commands/ICommand.h"
#include "host/object/HostBoss.h"
#include "host/object/InterfacePtr.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableIDs.h"
#include "host/text/AttributeBossList.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"
#include "src/celltext/IZelcorFormulaFormatType.h"
#include "src/common/ZelcorID.h"
#include "tools/zelcor/EvalDocument.h"

namespace {

struct TypeName {
  const char* name;
  IZelcorFormulaFormatType::FormatType type;
};

// Names are matched exactly, so "Currency" is refused. The message for an unknown type in Parse
// spells out the same list and has to change along with this one.
const TypeName kTypeNames[] = {
    {"general", IZelcorFormulaFormatType::kGeneral},       {"number", IZelcorFormulaFormatType::kNumber},
    {"currency", IZelcorFormulaFormatType::kCurrency},     {"percentage", IZelcorFormulaFormatType::kPercentage},
    {"scientific", IZelcorFormulaFormatType::kScientific}, {"custom", IZelcorFormulaFormatType::kCustom},
};

// The decimal places attribute is an int16; more places than a double holds digits mean nothing.
constexpr int32 kMaxPlaces = 20;

// Takes one or two digits and nothing else, so signs and spaces are refused and atoi cannot
// overflow. "07" gives 7; "21" passes the digit test but fails the limit.
bool ParsePlaces(const std::string& text, int32* places) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *places = std::atoi(text.c_str());
  return *places <= kMaxPlaces;
}

}  // namespace

// The format is reset first and filled as parts are read, so after a false return it may be partly
// set.
bool CellFormat::Parse(const std::string& text, CellFormat* format, std::string* error) {
  *format = CellFormat();
  const std::string usage =
      "--format wants TABLE!CELL[:CELL]=TYPE[:PLACES] or TABLE!CELL[:CELL]=custom:PICTURE, not \"" + text + "\"";
  const size_t bang = text.find('!');
  // The search starts at the "!", so an "=" within the table name is kept, and later ones stay in
  // the value, where a picture may need them.
  const size_t equals = bang == std::string::npos ? std::string::npos : text.find('=', bang);
  if (bang == std::string::npos || bang == 0 || equals == std::string::npos) {
    *error = usage;
    return false;
  }
  format->table = text.substr(0, bang);
  const std::string cells = text.substr(bang + 1, equals - bang - 1);
  const std::string value = text.substr(equals + 1);

  const size_t colon = cells.find(':');
  GridAddress first;
  GridAddress last;
  // Without a colon, substr(0, npos) yields the whole text, which is then read as a single cell.
  if (!EvalDocument::ParseCellName(cells.substr(0, colon), &first) ||
      (colon != std::string::npos && !EvalDocument::ParseCellName(cells.substr(colon + 1), &last))) {
    *error = "--format: \"" + cells + "\" is no cell or block of cells such as D2 or D2:D9";
    return false;
  }
  if (colon == std::string::npos) last = first;
  // The corners may be given in any order: B5:D2 becomes B2 to D5.
  format->first = GridAddress(std::min(first.row, last.row), std::min(first.col, last.col));
  format->last = GridAddress(std::max(first.row, last.row), std::max(first.col, last.col));

  // Only the first colon splits the value, so a picture may contain colons itself. "currency:2"
  // gives the type "currency" and the places text "2".
  const size_t typeEnd = value.find(':');
  const std::string typeName = value.substr(0, typeEnd);
  const TypeName* type = nullptr;
  for (const TypeName& candidate : kTypeNames) {
    if (typeName == candidate.name) type = &candidate;
  }
  if (type == nullptr) {
    *error =
        "--format: \"" + typeName + "\" is no format type (general, number, currency, percentage, scientific, custom)";
    return false;
  }
  format->formatType = type->type;
  if (type->type == IZelcorFormulaFormatType::kCustom) {
    if (typeEnd == std::string::npos || typeEnd + 1 == value.size()) {
      *error = "--format: the custom type wants a picture: custom:PICTURE";
      return false;
    }
    format->picture = value.substr(typeEnd + 1);
  } else if (typeEnd != std::string::npos) {
    // Read into a local first, so the optional stays unset when the text is refused. "general:"
    // fails here too, because its places text is empty.
    int32 places = 0;
    if (!ParsePlaces(value.substr(typeEnd + 1), &places)) {
      *error = "--format: \"" + value.substr(typeEnd + 1) + "\" is no number of decimal places (0 to 20)";
      return false;
    }
    format->places = places;
  }
  return true;
}

bool CellFormat::Apply(const EvalDocument& document, std::string* error) const {
  IDataBase* db = document.GetDataBase();
  const UID table = document.FindTable(this->table);
  InterfacePtr<ITableModel> model(db, table, IID_ITABLEMODEL);
  if (table == kInvalidUID || !model) {
    *error = "--format: no table is named \"" + this->table + "\"";
    return false;
  }
  // With both corners valid and in order, the rest of the rectangle lies between them. The message
  // names the first corner if that one is invalid, otherwise the last.
  if (!model->IsValidGridAddress(first) || !model->IsValidGridAddress(last)) {
    *error = "--format: table " + this->table + " has no cell " +
             EvalDocument::CellName(!model->IsValidGridAddress(first) ? first : last);
    return false;
  }

  // One list is built up front and shared by the commands for all cells.
  auto attributes = boost::make_shared<AttributeBossList>();
  InterfacePtr<IZelcorFormulaFormatType> type(static_cast<IZelcorFormulaFormatType*>(
      CreateObject(kZelcorFormulaFormatTypeAttrBoss, IID_IZELCORFORMULAFORMATTYPE)));
  if (!type) {
    *error = "the plug-in has no number-format attributes";
    return false;
  }
  type->SetFormatType(static_cast<IZelcorFormulaFormatType::FormatType>(formatType));
  attributes->ApplyAttribute(type.get());
  // Places and picture join the list only when given; Parse never sets both, since the custom type
  // takes a picture instead of places.
  if (places) {
    InterfacePtr<ITextAttrInt16> value(
        static_cast<ITextAttrInt16*>(CreateObject(kZelcorFormulaDecimalPlacesAttrBoss, IID_ITEXTATTRINT16)));
    if (value) value->Set(static_cast<int16>(*places));
    attributes->ApplyAttribute(value.get());
  }
  if (picture) {
    InterfacePtr<ITextAttrString> value(
        static_cast<ITextAttrString*>(CreateObject(kZelcorFormulaCustomFormatAttrBoss, IID_ITEXTATTRSTRING)));
    if (value) value->Set(PMString(*picture));
    attributes->ApplyAttribute(value.get());
  }

  InterfacePtr<ITextModelCmds> cmds(document.GetStoryRef(), IID_ITEXTMODELCMDS);
  // Declared before the sequence, which receives its address, so the name outlives it.
  const PMString stepName("Format Cells");
  CmdUtils::SequenceContext sequence(&stepName);
  // Cells go row by row, and a failure returns at once, after the commands for earlier cells have
  // been processed.
  for (int32 row = first.row; row <= last.row; ++row) {
    for (int32 col = first.col; col <= last.col; ++col) {
      const GridAddress cell(row, col);
      // Cells covered by a merged cell have no text of their own.
      if (model->GetCellAnchor(cell) != cell) continue;
      InterfacePtr<ICellContent> content(model->QueryCellContent(cell));
      InterfacePtr<ITextStoryThread> thread(content, IID_ITEXTSTORYTHREAD);
      if (!cmds || !thread) {
        *error = "--format: cell " + EvalDocument::CellName(cell) + " of table " + this->table + " has no text";
        return false;
      }
      // The range is the cell's own stretch of the story; an empty cell is skipped and does not
      // count as a failure.
      const int32 length = thread->GetTextEnd() - thread->GetTextStart();
      if (length == 0) continue;
      InterfacePtr<ICommand> apply(cmds->ApplyCmd(thread->GetTextStart(), length, attributes, kParaAttrStrandBoss));
      if (!apply || CmdUtils::ProcessCommand(apply) != kSuccess) {
        *error = "--format: the host did not format cell " + EvalDocument::CellName(cell) + " of table " + this->table;
        return false;
      }
    }
  }
  return true;
}
