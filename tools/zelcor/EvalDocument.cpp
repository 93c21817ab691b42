/*
 * Builds or opens a host document and fills it with named tables and named formulas through the
 * host's commands. Open or OpenFile must succeed first, since the later steps work on the database
 * and story they store. AddTable appends a table to the primary text, registers it as a context
 * and fills its cells; AddName and FindCell reach it through FindTable, so a table has to exist
 * before a name or cell refers to it. ParseCell is the single reader of cell names and decides
 * both which cells can be found and which formula names are refused.
 */
#include "tools/zelcor/EvalDocument.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/ICommand.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/services/UtilsBoss.h"
#include "host/strings/UnicodeClass.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableIDs.h"
#include "host/text/IStoryList.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorID.h"
#include "src/contexts/IZelcorContext.h"
#include "src/contexts/IZelcorContextMgr.h"
#include "src/contexts/IZelcorContextUtils.h"
#include "src/contexts/IZelcorName.h"
#include "src/contexts/IZelcorNameTable.h"
#include "src/document/ZelcorDocumentUtils.h"
#include "src/engine/IZelcorFormula.h"
#include "tools/zelcor/ParseErrorText.h"

namespace {

// Largest table the command line builds; formulas address at most 16384 rows and 16383 columns.
constexpr size_t kMaxRows = 16384;
constexpr size_t kMaxColumns = 16383;

// Creates an object of the class through a command and returns its UID, which the processed
// command leaves first in its item list. Every failure gives kInvalidUID, including a command that
// succeeds with an empty list.
UID NewObject(IDataBase* db, ClassID classID) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewUIDCmdBoss));
  InterfacePtr<INewUIDCmdData> data(command, IID_INEWUIDCMDDATA);
  if (!command || !data) return kInvalidUID;
  data->Set(db, classID);
  if (CmdUtils::ProcessCommand(command) != kSuccess || command->GetItemList()->Length() == 0) return kInvalidUID;
  return command->GetItemList()->At(0);
}

// A null interface or a missing command counts as kFailure, so callers can pass on what they
// queried without testing it first.
ErrorCode InsertText(ITextModelCmds* cmds, TextIndex at, const std::string& utf8) {
  if (cmds == nullptr) return kFailure;
  InterfacePtr<ICommand> command(cmds->InsertCmd(at, boost::make_shared<WideString>(utf8)));
  return command ? CmdUtils::ProcessCommand(command) : kFailure;
}

ErrorCode InsertText(const UIDRef& story, TextIndex at, const std::string& utf8) {
  InterfacePtr<ITextModelCmds> cmds(story, IID_ITEXTMODELCMDS);
  return InsertText(cmds.get(), at, utf8);
}

// Named formulas are looked up by name tokens: letters, digits and low lines.
bool IsNameText(const std::string& utf8) {
  // Widened first, so that the test sees whole characters and not the single bytes of a UTF-8
  // sequence.
  const WideString name(utf8);
  if (name.IsEmpty()) return false;
  for (int32 i = 0; i < name.CharCount(); ++i) {
    const UTF32TextChar c = name[i];
    if (!UnicodeClass::IsLetter(c) && !UnicodeClass::IsRomanDigit(c) && c != UTF32TextChar('_')) return false;
  }
  return true;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the letters as a base-26 number without a zero (A is 1, Z is 26, AA is 27) and the digits
// as a row counted from 1, then stores both counted from 0. "B3" gives column 2 and row 3, hence
// GridAddress(2, 1). The cell is written only on success.
bool ParseCell(const std::string& text, GridAddress* cell) {
  size_t at = 0;
  int64_t column = 0;
  // The loop ends once the column passes the limit, so a long run of letters cannot overflow the
  // number; the check below then refuses it. XFC is 24 * 676 + 6 * 26 + 3 = 16383 and still fits,
  // XFD is one too many.
  while (at < text.size() && IsAsciiLetter(text[at]) && column <= int64_t(kMaxColumns)) {
    // Clearing bit 0x20 turns a lower case ASCII letter into its upper case form, so "b3" and "B3"
    // are the same cell.
    column = column * 26 + ((text[at] & ~0x20) - 'A' + 1);
    ++at;
  }
  const size_t digitsStart = at;
  int64_t row = 0;
  while (at < text.size() && IsAsciiDigit(text[at]) && row <= int64_t(kMaxRows)) {
    row = row * 10 + (text[at] - '0');
    ++at;
  }
  // Both parts must be present and nothing may follow them: "3" has no letters, "B" no digits,
  // "B3x" a rest, and "B0" names row 0.
  if (digitsStart == 0 || at == digitsStart || at != text.size() || row < 1 || row > int64_t(kMaxRows) ||
      column > int64_t(kMaxColumns)) {
    return false;
  }
  *cell = GridAddress(static_cast<int32>(row - 1), static_cast<int32>(column - 1));
  return true;
}

}  // namespace

bool EvalDocument::ParseCellName(const std::string& text, GridAddress* cell) { return ParseCell(text, cell); }

std::string EvalDocument::CellName(const GridAddress& cell) {
  std::string letters;
  // Inverse of ParseCell's reading. Taking off 1 before each division makes up for the missing
  // zero digit: column index 26 starts as 27, gives 26 % 26 = 0 for 'A', goes on with 26 / 26 = 1
  // for another 'A' and stops at 0 with "AA".
  for (int32 column = cell.col + 1; column > 0; column = (column - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
  }
  return letters + std::to_string(cell.row + 1);
}

// After LeaveToProcessEnd both pointers are null, so nothing is detached or closed.
EvalDocument::~EvalDocument() {
  // As the plug-in does before a document closes: an attached observer would keep its story alive.
  if (mDataBase != nullptr) ZelcorDocumentUtils::DetachStoryObservers(mDataBase);
  if (mDocument != nullptr) DocumentUtils::CloseDocument(mDocument);
}

// When a later step fails, the document already made stays in mDocument and the destructor closes
// it.
bool EvalDocument::Open(std::string* error) {
  mDocument = DocumentUtils::NewDocument("zelcor eval");
  mDataBase = mDocument != nullptr ? ::GetDataBase(mDocument) : nullptr;
  if (mDataBase == nullptr) {
    *error = "the host made no document";
    return false;
  }
  // A story of the document's story list, so that the story observers find it.
  InterfacePtr<ICommand> newStory(CmdUtils::CreateCommand(kNewStoryCmdBoss));
  if (newStory) {
    newStory->SetItemList(UIDList(UIDRef(mDataBase, kRootUID)));
    // mStory is set only if the command reports exactly one new story; on a fresh object it
    // otherwise stays kInvalidUID, which the check below turns into a failure.
    if (CmdUtils::ProcessCommand(newStory) == kSuccess && newStory->GetItemList()->Length() == 1) {
      mStory = newStory->GetItemList()->At(0);
    }
  }
  // The primary text starts with a paragraph of its own, so that GetGlobalIndex lies outside every table.
  if (mStory == kInvalidUID || InsertText(GetStoryRef(), 0, "Tables") != kSuccess) {
    *error = "the host made no story";
    return false;
  }
  return true;
}

bool EvalDocument::OpenFile(const std::string& path, std::string* error) {
  std::string message;
  mDocument = DocumentUtils::OpenDocument(path, &message);
  mDataBase = mDocument != nullptr ? ::GetDataBase(mDocument) : nullptr;
  if (mDataBase == nullptr) {
    *error = path + ": " + (message.empty() ? "the host cannot open the document" : message);
    return false;
  }
  InterfacePtr<IStoryList> stories(mDataBase, kRootUID, IID_ISTORYLIST);
  // The first story of the list becomes the working story. A document without stories still opens,
  // and mStory then keeps the value it had.
  if (stories && stories->GetAllTextModelCount() > 0) mStory = stories->GetNthTextModelUID(0);
  return true;
}

bool EvalDocument::SaveAs(const std::string& path, std::string* error) {
  std::string message;
  // Without a database no save is tried and the message stays empty, hence the fallback text.
  if (mDataBase == nullptr || mDataBase->SaveAs(path, &message) != kSuccess) {
    *error = path + ": " + (message.empty() ? "the document was not saved" : message);
    return false;
  }
  return true;
}

UID EvalDocument::FindTable(const std::string& name) const {
  InterfacePtr<IZelcorContextMgr> contexts(mDataBase, kRootUID, IID_IZELCORCONTEXTMGR);
  if (!contexts) return kInvalidUID;
  const UID table = contexts->FindByName(WideString(name));
  // A context of another class under this name counts as not found, because the callers go on to
  // use the result as a table.
  return table != kInvalidUID && mDataBase->GetClass(table) == kTableModelBoss ? table : kInvalidUID;
}

namespace {

// Every cell's text in one insertion command, at the cells' places before it.
bool FillCells(ITextModelCmds* cmds, ITableModel* model, const CsvReader::Table& rows) {
  if (cmds == nullptr) return false;
  // The text is a view into the rows' storage, so the rows must stay unchanged until the
  // characters have been gathered below.
  struct Cell {
    TextIndex position;
    std::string_view text;
  };
  std::vector<Cell> cells;
  for (size_t r = 0; r < rows.RowCount(); ++r) {
    for (size_t c = 0; c < rows.FieldCount(r); ++c) {
      const std::string_view text = rows.Field(r, c);
      if (text.empty()) continue;
      InterfacePtr<ICellContent> content(
          model->QueryCellContent(GridAddress(static_cast<int32>(r), static_cast<int32>(c))));
      InterfacePtr<ITextStoryThread> thread(content, IID_ITEXTSTORYTHREAD);
      // No command has run yet, so giving up here leaves the cells untouched for AddTable's second
      // attempt.
      if (!thread) return false;
      cells.push_back({thread->GetTextStart(), text});
    }
  }
  if (cells.empty()) return true;
  const auto before = [](const Cell& a, const Cell& b) { return a.position < b.position; };
  // The cells' threads follow each other in the story as the cells do, so this is the rare case.
  const bool inOrder = std::is_sorted(cells.begin(), cells.end(), before);
  // The characters are gathered in the order of this list, so sorting it keeps the insertions and
  // the run of texts in step.
  if (!inOrder) std::stable_sort(cells.begin(), cells.end(), before);
  std::vector<IInsertTextsCmdData::Insertion> insertions;
  insertions.reserve(cells.size());
  // The order matters here as much as ASCII does: the bytes lie in field order, and after a sort
  // the lengths would cut them at the wrong places. Fields "ab", "" and "c" are the bytes "abc"
  // with insertions of length 2 and 1.
  if (inOrder && rows.IsAscii()) {
    // The cells' texts in order are all fields' bytes, empty fields adding none, a character a byte.
    for (const Cell& cell : cells) insertions.push_back({cell.position, static_cast<int32>(cell.text.size())});
    WideString texts(std::u32string(rows.Bytes().begin(), rows.Bytes().end()));
    InterfacePtr<ICommand> command(cmds->InsertTextsCmd(std::move(insertions), std::move(texts)));
    return command && CmdUtils::ProcessCommand(command) == kSuccess;
  }
  // The texts one after another, read in one go; a cell's length is what its own text reads as. An ASCII
  // text is a character a byte, widened in place; no text has more characters than bytes.
  std::u32string chars(rows.ByteCount(), U'\0');
  size_t used = 0;
  for (const Cell& cell : cells) {
    const std::string_view text = cell.text;
    char32_t* const write = &chars[used];
    // Collects the bits of all the cell's bytes, so it stays below 0x80 only if each byte does.
    // The copy below is made in the same pass, before it is known whether it can stand.
    unsigned char high = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(text[i]);
      high |= byte;
      write[i] = byte;
    }
    if (high < 0x80) {
      insertions.push_back({cell.position, static_cast<int32>(text.size())});
      used += text.size();
    } else {
      // For "é", the bytes C3 A9 combine to EB and lead here. One character replaces the first of
      // the two widened bytes, used grows by 1, and the next cell's text starts over the leftover
      // one.
      const WideString wide{std::string(text)};
      insertions.push_back({cell.position, wide.CharCount()});
      std::copy(wide.GetChars().begin(), wide.GetChars().end(), write);
      used += wide.GetChars().size();
    }
  }
  // Multi-byte characters take fewer places than bytes. The unused tail has to go, or the text
  // would be longer than the insertions' lengths add up to.
  chars.resize(used);
  WideString texts(std::move(chars));
  InterfacePtr<ICommand> command(cmds->InsertTextsCmd(std::move(insertions), std::move(texts)));
  return command && CmdUtils::ProcessCommand(command) == kSuccess;
}

}  // namespace

bool EvalDocument::AddTable(const std::string& name, const CsvReader::Table& rows, std::string* error) {
  InterfacePtr<IZelcorContextUtils> utils(
      static_cast<IZelcorContextUtils*>(UtilsBoss::QueryUtils(IID_IZELCORCONTEXTUTILS)));
  if (!utils || !utils->IsNameValid(PMString(name))) {
    *error = "table name \"" + name + "\" is not valid (letters, digits, spaces and _)";
    return false;
  }
  InterfacePtr<IZelcorContextMgr> contexts(mDataBase, kRootUID, IID_IZELCORCONTEXTMGR);
  // Asks the manager directly and not FindTable, since a name held by any other kind of context is
  // taken as well.
  if (!contexts || contexts->FindByName(WideString(name)) != kInvalidUID) {
    *error = "table name \"" + name + "\" is already taken";
    return false;
  }
  size_t columns = 0;
  // The widest row sets the column count: rows of 3 and 1 fields make a table of 2 rows by 3
  // columns, with two cells left empty.
  for (size_t r = 0; r < rows.RowCount(); ++r) columns = std::max(columns, rows.FieldCount(r));
  if (rows.RowCount() == 0 || columns == 0) {
    *error = "table " + name + " has no cells";
    return false;
  }
  // These are the limits ParseCell accepts, so each cell of an accepted table can be named. They
  // also keep the casts to int32 in range.
  if (rows.RowCount() > kMaxRows || columns > kMaxColumns) {
    *error = "table " + name + " is larger than 16384 rows by 16383 columns";
    return false;
  }

  // Each table goes before the primary text's terminator, after the tables made before it.
  InterfacePtr<ITextModel> story(GetStoryRef(), IID_ITEXTMODEL);
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
  InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
  if (!story || !command || !data) {
    *error = "the host cannot make tables";
    return false;
  }
  // The last index of the primary text is its terminator: for "Tables" and a terminator the span
  // is 7 and the table goes in at 6. The span is read on each call because earlier tables have
  // lengthened the text.
  data->Set(GetStoryRef(), story->GetPrimaryStoryThreadSpan() - 1, static_cast<int32>(rows.RowCount()),
            static_cast<int32>(columns));
  command->SetItemList(UIDList(GetStoryRef()));
  if (CmdUtils::ProcessCommand(command) != kSuccess || command->GetItemList()->Length() == 0) {
    *error = "the host did not make table " + name;
    return false;
  }
  // The item list went in holding the story and is read back here as the new table.
  const UID table = command->GetItemList()->At(0);
  InterfacePtr<IZelcorContext> context(mDataBase, table, IID_IZELCORCONTEXT);
  InterfacePtr<ITableModel> model(mDataBase, table, IID_ITABLEMODEL);
  if (!context || !model) {
    *error = "table " + name + " has no context";
    return false;
  }
  context->SetName(PMString(name));
  // FindTable searches this manager, so the registration is what lets AddName and FindCell reach
  // the table later.
  contexts->RegisterContext(table);

  // One undo step for all cells: the story's state is recorded once, not once per cell.
  const PMString stepName("Fill Table");
  // Stays open until the method returns, so the cell-by-cell attempt further down falls into the
  // same step.
  CmdUtils::SequenceContext sequence(&stepName);
  InterfacePtr<ITextModelCmds> cmds(GetStoryRef(), IID_ITEXTMODELCMDS);
  if (FillCells(cmds.get(), model.get(), rows)) return true;
  // The one command changed nothing: cell by cell, to name the row the host did not take.
  for (size_t r = 0; r < rows.RowCount(); ++r) {
    for (size_t c = 0; c < rows.FieldCount(r); ++c) {
      const std::string_view text = rows.Field(r, c);
      if (text.empty()) continue;
      // Asked anew for every cell: text inserted in earlier cells moves the later ones.
      InterfacePtr<ICellContent> content(
          model->QueryCellContent(GridAddress(static_cast<int32>(r), static_cast<int32>(c))));
      InterfacePtr<ITextStoryThread> thread(content, IID_ITEXTSTORYTHREAD);
      // The message counts rows from 1, as cell names do, so r == 0 is reported as row 1.
      if (!thread || InsertText(cmds.get(), thread->GetTextStart(), std::string(text)) != kSuccess) {
        *error = "table " + name + ": the host did not take the text of row " + std::to_string(r + 1);
        return false;
      }
    }
  }
  // Each non-empty field went in on its own, so the table is filled even though the single command
  // failed.
  return true;
}

// InsertName comes last, after every check and after the formula has parsed, so a call that
// returns false has added no name to the context.
bool EvalDocument::AddName(const std::string& context, const std::string& name, const std::string& formula,
                           std::string* error) {
  GridAddress cell;
  if (!IsNameText(name)) {
    *error = "\"" + name + "\" is no name (letters, digits and _)";
    return false;
  }
  // Formulas would read such a name as a cell address or a number, so it could never be used.
  if (ParseCell(name, &cell) || name.find_first_not_of("0123456789") == std::string::npos) {
    *error = "\"" + name + "\" reads as a cell address or a number, not as a name";
    return false;
  }
  // An empty context selects the root object, which keeps the global names; the steps below treat
  // both kinds of owner alike.
  const UID owner = context.empty() ? kRootUID : FindTable(context);
  if (owner == kInvalidUID) {
    *error = "no table is named \"" + context + "\"";
    return false;
  }
  InterfacePtr<IZelcorNameTable> names(mDataBase, owner, IID_IZELCORNAMETABLE);
  if (!names) {
    *error = "the context of \"" + context + "\" keeps no names";
    return false;
  }
  // Only this owner's names are searched, so the same name may be given once in each context.
  if (names->FindByName(WideString(name)) != kInvalidUID) {
    *error = "the name " + name + " is given twice";
    return false;
  }
  const UID uid = NewObject(mDataBase, kZelcorNameBoss);
  InterfacePtr<IZelcorName> calcName(mDataBase, uid, IID_IZELCORNAME);
  InterfacePtr<IZelcorFormula> calcFormula(mDataBase, uid, IID_IZELCORFORMULA);
  if (!calcName || !calcFormula) {
    *error = "the host made no named formula";
    return false;
  }
  int32 position = -1;
  int32 length = 0;
  const ErrorCode parsed = calcFormula->SetString(WideString(formula), &position, &length);
  if (parsed != kSuccess) {
    *error = "the formula of " + name + " does not parse: " + ParseErrorText::Describe(parsed, position, length);
    return false;
  }
  calcName->SetName(PMString(name));
  names->InsertName(uid, -1);
  return true;
}

// The index is written only when the cell has been found, so a failed call leaves the caller's
// value as it was.
bool EvalDocument::FindCell(const std::string& context, const std::string& cell, TextIndex* index,
                            std::string* error) const {
  const UID table = FindTable(context);
  if (table == kInvalidUID) {
    *error = "no table is named \"" + context + "\"";
    return false;
  }
  GridAddress address;
  InterfacePtr<ITableModel> model(mDataBase, table, IID_ITABLEMODEL);
  // ParseCell knows only the general limits, while the model knows its own size: "D9" parses, but
  // a table of 2 rows by 3 columns has no such cell.
  if (!ParseCell(cell, &address) || !model || !model->IsValidGridAddress(address)) {
    *error = "table " + context + " has no cell \"" + cell + "\"";
    return false;
  }
  InterfacePtr<ICellContent> content(model->QueryCellContent(address));
  InterfacePtr<ITextStoryThread> thread(content, IID_ITEXTSTORYTHREAD);
  if (!thread || thread->GetTextStart() < 0) {
    *error = "cell " + context + "." + cell + " has no text";
    return false;
  }
  *index = thread->GetTextStart();
  return true;
}
