/*
 * Turns a document's "=" texts into formulas, has them evaluated, edits cells and copies what they
 * show into plain structures for printing. Changes go through host commands, while reads go
 * straight to the table model and each cell's text thread. Text positions and character views hold
 * only until the next edit, so cells are looked up afresh at each step. ConvertFormulas records
 * the texts that do not parse, and Show and ParseFailures read those records, so it has to run
 * before them. Commands can queue further commands, so a caller runs Settle between a change and
 * the next read.
 */
#include "tools/zelcor/RunSheet.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/ICommand.h"
#include "host/commands/IRangeData.h"
#include "host/commands/RangeData.h"
#include "host/db/IDataBase.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/tables/ITableModelList.h"
#include "host/tables/TableIDs.h"
#include "host/text/IStoryList.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorID.h"
#include "src/contexts/IZelcorContext.h"
#include "src/contexts/IZelcorDependencyList.h"
#include "src/contexts/IZelcorFormulaList.h"
#include "src/engine/IZelcorContent.h"
#include "src/engine/IZelcorFormula.h"
#include "src/engine/ZelcorTypes.h"
#include "tools/zelcor/EvalDocument.h"
#include "tools/zelcor/FormulaResult.h"
#include "tools/zelcor/ParseErrorText.h"

namespace {

// The markers that frame a formula's result in the cell's text.
constexpr uint32 kMarkerChar = 0xFEFF;

// Idle runs of the queue before Settle gives up: with the host's cap per run, millions of commands, far
// more than any sheet of the command line needs, yet a bound for work that keeps queueing itself.
constexpr int32 kMaxIdleRuns = 10000;

// A cell's own text seen in place: its start, and its characters without the terminator, valid while
// the story is unchanged.
struct CellView {
  TextIndex start = -1;
  const char32_t* chars = nullptr;
  size_t length = 0;
  WideString storage;  // holds the characters of a thread that keeps none to show
};

// The cell's text in one lookup of its thread; false for a cell without text of its own.
bool ViewCellText(const ITableModel* model, const GridAddress& cell, CellView* view) {
  // Only the anchor address stands for a cell that spans several, so its text is met once in a
  // walk over the grid.
  if (model->GetCellAnchor(cell) != cell) return false;
  InterfacePtr<ICellContent> content(model->QueryCellContent(cell));
  InterfacePtr<ITextStoryThread> thread(content, IID_ITEXTSTORYTHREAD);
  if (!thread) return false;
  // The signature asks for the span, but it goes unused: the length already gives the characters
  // without the terminator.
  int32 span = 0;
  InterfacePtr<ITextModel> text(
      thread->QueryTextView(&view->start, &span, &view->storage, &view->chars, &view->length));
  // A negative start means no text, the same rule that CellText applies to GetTextStart.
  return view->start >= 0;
}

// The story, start and end of a cell's text; false for a cell without text of its own.
bool CellText(const ITableModel* model, const GridAddress& cell, TextIndex* start, TextIndex* end) {
  if (model->GetCellAnchor(cell) != cell) return false;
  InterfacePtr<ICellContent> content(model->QueryCellContent(cell));
  InterfacePtr<ITextStoryThread> thread(content, IID_ITEXTSTORYTHREAD);
  if (!thread) return false;
  const TextIndex first = thread->GetTextStart();
  // The outputs are written only after this test, so on false the caller's values stay as they
  // were. SetCell takes end minus start as the text's length, so equal values mean an empty cell.
  if (first < 0) return false;
  *start = first;
  *end = thread->GetTextEnd();
  return true;
}

// Characters as UTF-8 without the formula markers.
std::string VisibleText(const char32_t* chars, size_t count) {
  std::string visible;
  visible.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const char32_t c = chars[i];
    if (c == kMarkerChar) continue;
    // The first character beyond ASCII drops what was gathered and converts the whole text at
    // once, which is why the inner loop starts again at 0. The characters "a", marker, U+00E9 come
    // out as the three bytes 61 C3 A9.
    if (c >= 0x80) {
      WideString wide;
      for (size_t j = 0; j < count; ++j) {
        if (chars[j] != kMarkerChar) wide.Append(UTF32TextChar(static_cast<uint32>(chars[j])));
      }
      return wide.GetUTF8String();
    }
    visible += static_cast<char>(c);
  }
  return visible;
}

std::string Utf8(const WideString& text) { return text.GetUTF8String(); }

// Code points of UTF-8 text; breaks tells whether it holds a CR, LF or tab.
uint32_t Width(const std::string_view& utf8, bool* breaks) {
  uint32_t width = 0;
  bool broken = false;
  for (const char c : utf8) {
    // UTF-8 continuation bytes have the form 10xxxxxx and add nothing: C3 A9 is two bytes but one
    // code point.
    width += (c & 0xC0) != 0x80 ? 1 : 0;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // the range test.
    if (static_cast<unsigned char>(c) <= '\r') broken = broken || c == '\r' || c == '\n' || c == '\t';
  }
  *breaks = broken;
  return width;
}

// Characters without the formula markers appended to a table's texts, which grow ahead of what they hold
// and are cut to it at the end.
class TextsWriter {
 public:
  // Writing starts behind what the string already holds, so offsets handed out earlier stay right.
  explicit TextsWriter(std::string* texts) : mTexts(texts), mUsed(texts->size()) {}
  // Until this cut the string's size includes spare room, so only the offsets and sizes in the
  // cells tell where text lies.
  ~TextsWriter() { mTexts->resize(mUsed); }

  size_t Used() const { return mUsed; }

  // Writes one cell's text at mUsed and fills its place, size, width and breaks. mUsed moves only
  // once the bytes are in, so a half-written ASCII run can still be overwritten.
  void Append(const char32_t* chars, size_t count, ShownCell* out) {
    // One byte per character is enough for ASCII; the branch for other text reserves again for its
    // real UTF-8 size.
    Reserve(count);
    out->textAt = mUsed;
    // This pointer holds only until the next Reserve, which may move the string; the UTF-8 branch
    // therefore indexes the string anew.
    char* const start = &(*mTexts)[mUsed];
    char* write = start;
    bool breaks = false;
    for (size_t i = 0; i < count; ++i) {
      const char32_t c = chars[i];
      if (c == kMarkerChar) continue;
      // Since mUsed has not moved yet, the converted text lands over the ASCII written so far. For
      // "a" and U+00E9 the loop has written 61, then 61 C3 A9 goes to the same offset, giving
      // textSize 3 and width 2.
      if (c >= 0x80) {
        const std::string utf8 = VisibleText(chars, count);
        Reserve(utf8.size());
        std::memcpy(&(*mTexts)[mUsed], utf8.data(), utf8.size());
        out->textSize = static_cast<uint32_t>(utf8.size());
        out->width = Width(utf8, &out->breaks);
        mUsed += utf8.size();
        return;
      }
      if (c <= U'\r') breaks = breaks || c == U'\r' || c == U'\n' || c == U'\t';
      *write++ = static_cast<char>(c);
    }
    // Only ASCII reaches this point, so bytes and code points are equal in number; skipped markers
    // count in neither.
    out->textSize = static_cast<uint32_t>(write - start);
    out->width = out->textSize;
    out->breaks = breaks;
    mUsed += out->textSize;
  }

 private:
  void Reserve(size_t count) {
    // mUsed never exceeds the size, so the subtraction cannot wrap. Doubling keeps the number of
    // moves low over many cells: an empty string asked for 10 grows to 74, and with 10 used a
    // request for 70 exceeds the 64 left and grows it to 212.
    if (mTexts->size() - mUsed < count) mTexts->resize(std::max(2 * mTexts->size(), mUsed + count) + 64);
  }

  std::string* mTexts;
  size_t mUsed;
};

// The first formula anchored in the cell's text, or kInvalidUID.
UID CellFormula(const ITableModel* model, const GridAddress& cell) {
  InterfacePtr<ICellContent> cellContent(model->QueryCellContent(cell));
  InterfacePtr<IZelcorContent> content(cellContent, IID_IZELCORCONTENT);
  if (!content) return kInvalidUID;
  const UIDList formulas = content->GetFormulaList();
  // Show prints and checks only this first formula, while EvaluateAll and EvaluateBlock take each
  // formula of a cell.
  return formulas.Length() > 0 ? formulas.At(0) : kInvalidUID;
}

}  // namespace

std::string ShownTable::ColumnLetters(size_t col) const {
  // Row 0 is written as the single digit 1, so cutting one character leaves the letters: with
  // first.col 0 and col 3 the name is D1 and the result D.
  const std::string name = EvalDocument::CellName(GridAddress(0, first.col + static_cast<int32>(col)));
  return name.substr(0, name.size() - 1);
}

std::string ShownTable::RowNumber(size_t row) const { return std::to_string(first.row + static_cast<int32>(row) + 1); }

IDataBase* RunSheet::DataBase() const { return mDocument.GetDataBase(); }

std::vector<UID> RunSheet::Tables() const {
  std::vector<UID> tables;
  InterfacePtr<IStoryList> stories(DataBase(), kRootUID, IID_ISTORYLIST);
  if (!stories) return tables;
  for (int32 s = 0; s < stories->GetAllTextModelCount(); ++s) {
    InterfacePtr<ITableModelList> models(DataBase(), stories->GetNthTextModelUID(s), IID_ITABLEMODELLIST);
    // A story without a table list adds nothing and is no failure.
    if (!models) continue;
    for (int32 t = 0; t < models->GetModelCount(); ++t) tables.push_back(models->GetNthModelUID(t));
  }
  return tables;
}

std::string RunSheet::TableName(UID table) const {
  InterfacePtr<IZelcorContext> context(DataBase(), table, IID_IZELCORCONTEXT);
  // A table without a context gets an empty name, so messages can be built without a check.
  return context ? context->GetName().GetUTF8String() : std::string();
}

// Walks the cells row by row and converts one at a time. A text that does not parse is recorded
// and the walk goes on, so true does not mean that every "=" text became a formula. False means
// that the table, the check or the plug-in failed; the method itself does not take back the cells
// converted before that.
bool RunSheet::ConvertFormulas(UID table, std::string* error) {
  InterfacePtr<ITableModel> model(DataBase(), table, IID_ITABLEMODEL);
  if (!model) {
    *error = "the host lost a table";
    return false;
  }
  const UIDRef story = model->GetTextModelRef();
  InterfacePtr<ITextModel> text(story, IID_ITEXTMODEL);
  const GridArea area = model->GetTotalArea();
  // Only parsed here, to keep a formula that does not parse as text with its reason.
  ScratchFormula check;
  // Both are filled anew for every cell.
  CellView view;
  FormulaResult parsed;
  for (int32 row = area.topRow; row < area.bottomRow; ++row) {
    for (int32 col = area.leftCol; col < area.rightCol; ++col) {
      const GridAddress cell(row, col);
      // Asked anew for every cell: each conversion moves the text of the cells after it.
      if (!text || !ViewCellText(model.get(), cell, &view) || view.length == 0 || view.chars[0] != U'=') continue;
      const TextIndex start = view.start;
      // The end is exclusive and leaves out the terminator: "=A1+1" at 40 has length 5 and gives
      // the range 40 to 45.
      const TextIndex end = start + static_cast<TextIndex>(view.length);
      // A copy, because the view's characters are valid only until the conversion changes the
      // story, and the message for a failed conversion still needs them.
      const WideString source(std::u32string(view.chars, view.length));
      // False here means that the check itself could not be made and ends the walk; a text that is
      // no formula comes back as true with parsed unset.
      if (!check.Check(source, &parsed, error)) return false;
      if (!parsed.parsed) {
        const std::string reason =
            ParseErrorText::Describe(ErrorCode(parsed.parseCode), parsed.parsePosition, parsed.parseLength);
        // The map lets Show find the reason by cell, while the lines keep the order met.
        // Converting the same table twice would replace the map's entry but add a second line.
        mFailures[{table, cell}] = reason;
        mFailureLines.push_back(TableName(table) + "!" + EvalDocument::CellName(cell) + ": \"" + Utf8(source) +
                                "\" does not parse and stays text: " + reason);
        continue;
      }
      InterfacePtr<ICommand> convert(CmdUtils::CreateCommand(kZelcorConvertTextToFormulaCmdBoss));
      InterfacePtr<IRangeData> range(convert, IID_IRANGEDATA);
      if (!convert || !range) {
        *error = "the plug-in cannot convert text to formulas";
        return false;
      }
      range->Set(RangeData(start, end));
      // The range holds only positions, so the item list has to name the story they belong to.
      convert->SetItemList(UIDList(story));
      if (CmdUtils::ProcessCommand(convert) != kSuccess) {
        *error = TableName(table) + "!" + EvalDocument::CellName(cell) + ": the plug-in did not convert \"" +
                 Utf8(source) + "\"";
        return false;
      }
    }
  }
  return true;
}

// Numbers the document's formulas by their place in its list, links each one to the formulas that
// read its cell, sorts by those links and sends all of them in one command. Every formula of the
// list is sent exactly once, also when cycles keep some from being sorted.
bool RunSheet::EvaluateAll(std::string* error) {
  IDataBase* db = DataBase();
  InterfacePtr<IZelcorFormulaList> list(db, kRootUID, IID_IZELCORFORMULALIST);
  if (!list) {
    *error = "the document keeps no formula list";
    return false;
  }
  const UIDList formulas = list->GetFormulaList();
  if (formulas.Length() == 0) return true;
  std::unordered_map<uint32, size_t> indexOf;
  // The UIDs in the list must be distinct: the arrays below are sized by this map but indexed by
  // list position.
  for (int32 i = 0; i < formulas.Length(); ++i) indexOf[formulas.At(i).Get()] = static_cast<size_t>(i);

  // A formula reads a cell when the cell's dependency list names it: it must come after the cell's formula.
  std::vector<std::vector<size_t>> readers(indexOf.size());
  std::vector<int32> pending(indexOf.size(), 0);
  for (UID table : Tables()) {
    InterfacePtr<ITableModel> model(db, table, IID_ITABLEMODEL);
    if (!model) continue;
    const GridArea area = model->GetTotalArea();
    for (int32 row = area.topRow; row < area.bottomRow; ++row) {
      for (int32 col = area.leftCol; col < area.rightCol; ++col) {
        const GridAddress cell(row, col);
        if (model->GetCellAnchor(cell) != cell) continue;
        InterfacePtr<ICellContent> cellContent(model->QueryCellContent(cell));
        InterfacePtr<IZelcorContent> content(cellContent, IID_IZELCORCONTENT);
        InterfacePtr<IZelcorDependencyList> dependents(content, IID_IZELCORDEPENDENCYLIST);
        // A cell that no formula reads puts no one in waiting and needs no links.
        if (!content || !dependents || dependents->GetDependencyCount() == 0) continue;
        const UIDList inCell = content->GetFormulaList();
        for (int32 f = 0; f < inCell.Length(); ++f) {
          const auto writer = indexOf.find(inCell.At(f).Get());
          if (writer == indexOf.end()) continue;
          for (int32 d = 0; d < dependents->GetDependencyCount(); ++d) {
            const auto reader = indexOf.find(dependents->GetNthDependency(d).Get());
            // A formula that reads its own cell would wait for itself forever, so that link is
            // left out. Readers outside the document's list are left out too, since they have no
            // index.
            if (reader == indexOf.end() || reader->second == writer->second) continue;
            readers[writer->second].push_back(reader->second);
            // A link met twice is counted twice here and stored twice in readers, so the count
            // still comes down to 0.
            ++pending[reader->second];
          }
        }
      }
    }
  }

  // Kahn's order, reading order among the ready ones; what a cycle holds back follows in reading order.
  UIDList ordered(db);
  std::vector<bool> placed(indexOf.size(), false);
  std::deque<size_t> ready;
  for (size_t i = 0; i < pending.size(); ++i) {
    // The start is made by formulas that read no other formula's cell.
    if (pending[i] == 0) ready.push_back(i);
  }
  // Say A1 holds =B1, B1 holds =C1 and C1 holds =1, listed as 0, 1, 2. The counts are 1, 1, 0, so
  // 2 goes first; that frees 1, which frees 0, and the order is 2, 1, 0.
  while (!ready.empty()) {
    const size_t next = ready.front();
    ready.pop_front();
    placed[next] = true;
    ordered.Append(formulas.At(static_cast<int32>(next)));
    for (size_t reader : readers[next]) {
      if (--pending[reader] == 0) ready.push_back(reader);
    }
  }
  for (size_t i = 0; i < placed.size(); ++i) {
    // Left over are the formulas on a cycle and also those that read from one, since their counts
    // never reach 0.
    if (!placed[i]) ordered.Append(formulas.At(static_cast<int32>(i)));
  }

  InterfacePtr<ICommand> evaluate(CmdUtils::CreateCommand(kZelcorEvaluateFormulaCmdBoss));
  if (!evaluate) {
    *error = "the plug-in cannot evaluate formulas";
    return false;
  }
  evaluate->SetItemList(ordered);
  if (CmdUtils::ProcessCommand(evaluate) != kSuccess) {
    *error = "the plug-in did not evaluate the formulas";
    return false;
  }
  return true;
}

// Both corners belong to the block, unlike the exclusive bottom and right of a GridArea. The
// formulas go in row by row, without regard to which reads which, so ordering across cells is left
// to EvaluateAll or to live updates.
bool RunSheet::EvaluateBlock(UID table, const GridAddress& first, const GridAddress& last, std::string* error) {
  InterfacePtr<ITableModel> model(DataBase(), table, IID_ITABLEMODEL);
  if (!model) {
    *error = "the host lost a table";
    return false;
  }
  UIDList formulas(DataBase());
  for (int32 row = first.row; row <= last.row; ++row) {
    for (int32 col = first.col; col <= last.col; ++col) {
      const GridAddress cell(row, col);
      // Addresses outside the table are passed over, so a block may reach past its edge: A1 to C9
      // on a table of three rows takes just those three.
      if (!model->IsValidGridAddress(cell) || model->GetCellAnchor(cell) != cell) continue;
      InterfacePtr<ICellContent> cellContent(model->QueryCellContent(cell));
      InterfacePtr<IZelcorContent> content(cellContent, IID_IZELCORCONTENT);
      if (!content) continue;
      const UIDList inCell = content->GetFormulaList();
      for (int32 f = 0; f < inCell.Length(); ++f) formulas.Append(inCell.At(f));
    }
  }
  if (formulas.Length() == 0) return true;
  InterfacePtr<ICommand> evaluate(CmdUtils::CreateCommand(kZelcorEvaluateFormulaCmdBoss));
  if (!evaluate) {
    *error = "the plug-in cannot evaluate formulas";
    return false;
  }
  evaluate->SetItemList(formulas);
  if (CmdUtils::ProcessCommand(evaluate) != kSuccess) {
    *error = "the plug-in did not evaluate the formulas of " + TableName(table);
    return false;
  }
  return true;
}

bool RunSheet::SetCell(const std::string& assignment, std::string* error) {
  const size_t bang = assignment.find('!');
  // The search starts at the "!", so the first "=" after it separates and later ones belong to the
  // text: "T!B3=x=1" gives table T, cell B3 and text "x=1".
  const size_t equals = bang == std::string::npos ? std::string::npos : assignment.find('=', bang);
  if (bang == std::string::npos || bang == 0 || equals == std::string::npos) {
    *error = "--set wants TABLE!CELL=TEXT, not \"" + assignment + "\"";
    return false;
  }
  const std::string tableName = assignment.substr(0, bang);
  const std::string cellName = assignment.substr(bang + 1, equals - bang - 1);
  const UID table = mDocument.FindTable(tableName);
  InterfacePtr<ITableModel> model(DataBase(), table, IID_ITABLEMODEL);
  if (table == kInvalidUID || !model) {
    *error = "--set: no table is named \"" + tableName + "\"";
    return false;
  }
  GridAddress cell;
  TextIndex start = 0;
  TextIndex end = 0;
  // The order counts: the name fills the address, the address is checked against the table, and
  // only then is the content asked for. A cell covered by another one has no text of its own and
  // gets the same message.
  if (!EvalDocument::ParseCellName(cellName, &cell) || !model->IsValidGridAddress(cell) ||
      !CellText(model.get(), cell, &start, &end)) {
    *error = "--set: table " + tableName + " has no cell \"" + cellName + "\"";
    return false;
  }
  InterfacePtr<ITextModelCmds> cmds(model->GetTextModelRef(), IID_ITEXTMODELCMDS);
  const auto text = boost::make_shared<WideString>(assignment.substr(equals + 1));
  // The edit depends on what is there and what comes. For a cell from 40 to 43, "ab" replaces 3
  // characters at 40 and an empty text deletes them; for an empty cell at 40, "ab" is inserted.
  InterfacePtr<ICommand> edit(!cmds             ? nullptr
                              : text->IsEmpty() ? cmds->DeleteCmd(start, end - start)
                              : end == start    ? cmds->InsertCmd(start, text)
                                                : cmds->ReplaceCmd(start, end - start, text));
  // Empty text for an empty cell changes nothing, so the delete of length 0 made above is dropped
  // unprocessed.
  if (end == start && text->IsEmpty()) return true;
  if (!edit || CmdUtils::ProcessCommand(edit) != kSuccess) {
    *error = "--set: the host did not take the text of " + tableName + "!" + cellName;
    return false;
  }
  return true;
}

bool RunSheet::Settle(std::string* error) {
  // Commands may queue others while they run, so the count is asked anew before each run.
  for (int32 run = 0; run < kMaxIdleRuns && CmdUtils::GetScheduledCmdCount() > 0; ++run) {
    CmdUtils::ProcessScheduledCmds();
  }
  if (CmdUtils::GetScheduledCmdCount() > 0) {
    *error = "the command queue did not settle: " + std::to_string(CmdUtils::GetScheduledCmdCount()) +
             " commands are still queued after " + std::to_string(kMaxIdleRuns) + " idle runs";
    // Cleared only after the message has taken the count, which would be 0 afterwards.
    CmdUtils::ClearScheduledCmds();
    return false;
  }
  return true;
}

// Reads without changing the document. For a table that is gone, the result has its name but no
// cells.
ShownTable RunSheet::Show(UID table, bool withFormulas) const {
  ShownTable shown;
  shown.name = TableName(table);
  InterfacePtr<ITableModel> model(DataBase(), table, IID_ITABLEMODEL);
  if (!model) return shown;
  InterfacePtr<ITextModel> text(model->GetTextModelRef(), IID_ITEXTMODEL);
  const GridArea area = model->GetTotalArea();
  shown.first = GridAddress(area.topRow, area.leftCol);
  shown.rowCount = static_cast<size_t>(std::max(0, area.bottomRow - area.topRow));
  shown.columns = static_cast<size_t>(std::max(0, area.rightCol - area.leftCol));
  // Every grid address gets an entry, also one covered by another cell; otherwise At would miss
  // its place. With 3 columns, row 1 and column 2 are entry 5.
  shown.cells.resize(shown.rowCount * shown.columns);
  // The cells keep offsets rather than pointers because the string may move as it grows.
  TextsWriter texts(&shown.texts);
  CellView view;  // filled anew for every cell
  size_t next = 0;
  for (int32 row = area.topRow; row < area.bottomRow; ++row) {
    for (int32 col = area.leftCol; col < area.rightCol; ++col) {
      const GridAddress cell(row, col);
      ShownCell& out = shown.cells[next++];
      // Each cell's characters are seen in place and go straight into the table's texts.
      out.textAt = texts.Used();
      if (!text || !ViewCellText(model.get(), cell, &view)) continue;
      if (view.length > 0) texts.Append(view.chars, view.length, &out);
      // Attached whether or not formulas are asked for, since it explains why an "=" text is still
      // text.
      if (!mFailures.empty()) {
        const auto failure = mFailures.find({table, cell});
        if (failure != mFailures.end()) out.error = std::make_unique<std::string>(failure->second);
      }

      if (!withFormulas) continue;
      const UID uid = CellFormula(model.get(), cell);
      InterfacePtr<IZelcorFormula> formula(DataBase(), uid, IID_IZELCORFORMULA);
      if (uid == kInvalidUID || !formula) continue;
      out.formula = std::make_unique<std::string>("=" + Utf8(formula->GetString()));
      // The term belongs to the caller, and the pointer frees it at the end of the turn.
      const std::unique_ptr<ZelcorTerm> value(formula->EvaluateToTerm());
      // The type has to be tested first: the cast below is unchecked and right only for an error
      // term.
      if (value && value->GetType() == ZelcorTerm::kError) {
        // Some messages are keys that are translated only when the text is taken.
        PMString message = static_cast<const ZelcorErrorTerm*>(value.get())->GetMessage();
        if (message.IsTranslatable() && !message.HasTranslated()) message.Translate();
        out.error = std::make_unique<std::string>(message.GetUTF8String());
      }
    }
  }
  return shown;
}
