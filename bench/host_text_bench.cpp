// The host's text and table edits at the sizes the plug-in's main job reaches: a table of R rows by 6
// columns filled one text command per cell, then one edit in the filled table and its undo.
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/tables/RowRange.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableIDs.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"

namespace {

// The edit benchmarks address columns 2, 3 and 4 by number, so this can't drop below 5 without
// changing them.
constexpr int32 kCols = 6;

// A document with a story "ab" and a rows by kCols table anchored between the letters.
class TableDocument {
 public:
  // Only the story is made here. MakeTable has to follow, and then one of the fills; they are
  // separate calls so that a benchmark can choose which of them it times.
  explicit TableDocument(int32 rows) : mRows(rows) {
    mDocument = DocumentUtils::NewDocument("bench");
    mDB = ::GetDataBase(mDocument);
    InterfacePtr<ICommand> newStory(CmdUtils::CreateCommand(kNewUIDCmdBoss));
    InterfacePtr<INewUIDCmdData> storyData(newStory, IID_INEWUIDCMDDATA);
    storyData->Set(mDB, kTextStoryBoss);
    CmdUtils::ProcessCommand(newStory);
    mStory = newStory->GetItemList()->At(0);
    Insert(0, "ab");
  }
  ~TableDocument() { DocumentUtils::CloseDocument(mDocument); }
  // The destructor closes the document, so a copy would close the same one twice.
  TableDocument(const TableDocument&) = delete;
  TableDocument& operator=(const TableDocument&) = delete;

  // The table's UID is read from the command's item list, which is done only once processing has
  // succeeded. On failure mTable stays as it was.
  bool MakeTable() {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
    data->Set(UIDRef(mDB, mStory), 1, mRows, kCols);
    if (CmdUtils::ProcessCommand(command) != kSuccess) return false;
    mTable = command->GetItemList()->At(0);
    return true;
  }
  // Fills every cell the way a front end does: find the cell's thread, insert at its start.
  bool Fill() {
    // Every cell's position is asked for just before its insertion, since each text put in moves
    // the cells behind it. The first failure ends the fill and leaves the earlier cells filled.
    InterfacePtr<ITableModel> table(mDB, mTable, IID_ITABLEMODEL);
    for (int32 r = 0; r < mRows; ++r) {
      for (int32 c = 0; c < kCols; ++c) {
        InterfacePtr<ITextStoryThread> thread(mDB, table->GetCellContentUID(GridAddress(r, c)), IID_ITEXTSTORYTHREAD);
        if (!thread || Insert(thread->GetTextStart(), CellText(r, c).c_str()) != kSuccess) return false;
      }
    }
    return true;
  }
  // The same texts by one command, each at its cell's start before it.
  bool FillInOneCommand() {
    // All positions are gathered before anything is inserted, so none of them allows for the texts
    // that go in ahead of it. This differs from Fill, where each position already includes the
    // earlier insertions.
    InterfacePtr<ITableModel> table(mDB, mTable, IID_ITABLEMODEL);
    std::vector<IInsertTextsCmdData::Insertion> insertions;
    std::string texts;
    for (int32 r = 0; r < mRows; ++r) {
      for (int32 c = 0; c < kCols; ++c) {
        InterfacePtr<ITextStoryThread> thread(mDB, table->GetCellContentUID(GridAddress(r, c)), IID_ITEXTSTORYTHREAD);
        if (!thread) return false;
        const std::string text = CellText(r, c);
        // The lengths cut the joined string back into cells: "0123451011" is six texts of length
        // 1, then "10" and "11" of length 2. Counting bytes works because the texts are plain
        // digits.
        insertions.push_back({thread->GetTextStart(), static_cast<int32>(text.size())});
        texts += text;
      }
    }
    InterfacePtr<ITextModelCmds> cmds(mDB, mStory, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->InsertTextsCmd(std::move(insertions), WideString(texts)));
    return CmdUtils::ProcessCommand(command) == kSuccess;
  }
  // Replaces the text of one cell.
  bool Edit(int32 r, int32 c, const char* text) {
    // Start and length come from the thread at the time of the call, so a cell can be edited again
    // after its text has grown or shrunk. A cell without a thread gives false and no command is
    // made.
    InterfacePtr<ITableModel> table(mDB, mTable, IID_ITABLEMODEL);
    InterfacePtr<ITextStoryThread> thread(mDB, table->GetCellContentUID(GridAddress(r, c)), IID_ITEXTSTORYTHREAD);
    if (!thread) return false;
    InterfacePtr<ITextModelCmds> cmds(mDB, mStory, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->ReplaceCmd(
        thread->GetTextStart(), thread->GetTextEnd() - thread->GetTextStart(), boost::make_shared<WideString>(text)));
    return CmdUtils::ProcessCommand(command) == kSuccess;
  }
  // Puts an attribute with the value on the cell's text.
  bool Mark(int32 r, int32 c, int32 value) {
    // The attribute covers the text the cell holds now. The conversion benchmarks therefore call
    // Edit first: marking before the replacement would put the attribute on text about to be
    // removed.
    InterfacePtr<ITableModel> table(mDB, mTable, IID_ITABLEMODEL);
    InterfacePtr<ITextStoryThread> thread(mDB, table->GetCellContentUID(GridAddress(r, c)), IID_ITEXTSTORYTHREAD);
    InterfacePtr<ITextAttrInt32> attribute(
        static_cast<ITextAttrInt32*>(CreateObject(kTextAttrInt32Boss, IID_ITEXTATTRINT32)));
    // Both pointers are checked together before either is used, so a failure here leaves the
    // document untouched.
    if (!thread || !attribute) return false;
    attribute->Set(value);
    auto list = boost::make_shared<AttributeBossList>();
    list->ApplyAttribute(InterfacePtr<IPMUnknown>(attribute, IID_IPMPERSIST));
    InterfacePtr<ITextModelCmds> cmds(mDB, mStory, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->ApplyCmd(thread->GetTextStart(), thread->GetTextEnd() - thread->GetTextStart(),
                                                  list, kParaAttrStrandBoss));
    return CmdUtils::ProcessCommand(command) == kSuccess;
  }
  // One row is added and mRows is not raised, so Rows() is right again only after the insertion is
  // undone, as BM_InsertRowAndUndo does at once.
  bool InsertRow(int32 at) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kInsertRowsCmdBoss));
    InterfacePtr<IRowColumnRangeData> range(command, IID_IROWCOLUMNRANGEDATA);
    range->Set(RowRange(at, 1));
    command->SetItemList(UIDList(UIDRef(mDB, mTable)));
    return CmdUtils::ProcessCommand(command) == kSuccess;
  }
  IDataBase* DB() const { return mDB; }
  UID Story() const { return mStory; }
  UID Table() const { return mTable; }
  int32 Rows() const { return mRows; }

  // With fewer than ten columns each cell gets a different number: row 0, column 5 gives 5 and row
  // 1, column 0 gives 10. The last cell of 16000 rows holds 159995.
  static std::string CellText(int32 r, int32 c) { return std::to_string(r * 10 + c); }

 private:
  // Positions are those of the whole story, cells included, which is why the same call serves both
  // the opening "ab" and the cell texts.
  ErrorCode Insert(TextIndex at, const char* text) {
    InterfacePtr<ITextModelCmds> cmds(mDB, mStory, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->InsertCmd(at, boost::make_shared<WideString>(text)));
    return CmdUtils::ProcessCommand(command);
  }

  // The row count asked for at construction; it does not follow later changes to the table.
  int32 mRows;
  IDocument* mDocument = nullptr;
  IDataBase* mDB = nullptr;
  UID mStory;
  UID mTable;
};

// Table creation and the fill, timed apart; making and closing the document is not timed.
void BM_FillTable(benchmark::State& state) {
  // The document is on the heap so that reset can close it while the timer is paused. As a plain
  // local it would be destroyed at the end of the pass, with the timer running again.
  const int32 rows = static_cast<int32>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<TableDocument>(rows);
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    const bool made = document->MakeTable();
    // This instant ends the table's time and starts the fill's, so the two counters together cover
    // the whole timed stretch.
    const auto made_at = std::chrono::steady_clock::now();
    // If the table was not made, the fill is not tried. SkipWithError only records the failure;
    // the rest of the pass still runs, so the document is closed either way.
    if (!made || !document->Fill()) state.SkipWithError("the fill failed");
    const auto end = std::chrono::steady_clock::now();
    // The counters are assigned, not added up, which suits the single iteration set below. With
    // more iterations they would show just the last one.
    state.counters["table_ms"] = std::chrono::duration<double, std::milli>(made_at - begin).count();
    state.counters["fill_ms"] = std::chrono::duration<double, std::milli>(end - made_at).count();
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.counters["cells"] = rows * kCols;
}
BENCHMARK(BM_FillTable)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same inside one command sequence, as a job that makes its whole change one undo step does.
void BM_FillTableInOneStep(benchmark::State& state) {
  const int32 rows = static_cast<int32>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<TableDocument>(rows);
    state.ResumeTiming();
    {
      // The inner block ends the sequence before the timer is paused, so the cost of closing it is
      // measured. It also has to be closed before the Undo below, which takes back the table and
      // its texts together.
      CmdUtils::SequenceContext sequence;
      if (!document->MakeTable() || !document->Fill()) state.SkipWithError("the fill failed");
    }
    state.PauseTiming();
    // Untimed: it checks that the whole change can be taken back with a single undo.
    if (!document->DB()->Undo()) state.SkipWithError("undo failed");
    document.reset();
    state.ResumeTiming();
  }
  state.counters["cells"] = rows * kCols;
}
BENCHMARK(BM_FillTableInOneStep)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The fill by one command, and its undo.
void BM_FillTableInOneCommand(benchmark::State& state) {
  // Making the table is left out of the time, while both the fill and its undo are in it. Compare
  // it with fill_ms of BM_FillTable with that in mind.
  const int32 rows = static_cast<int32>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<TableDocument>(rows);
    if (!document->MakeTable()) state.SkipWithError("no table");
    state.ResumeTiming();
    if (!document->FillInOneCommand()) state.SkipWithError("the fill failed");
    // The fill was the last command, so this takes back the texts and leaves the empty table.
    if (CmdUtils::UndoCommand(document->DB()) != kSuccess) state.SkipWithError("undo failed");
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.counters["cells"] = rows * kCols;
}
BENCHMARK(BM_FillTableInOneCommand)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One filled document per size, shared by the edit benchmarks.
TableDocument* Filled(int32 rows) {
  // The documents live until the program ends, and changes made by one benchmark stay for the next
  // one of the same size. Callers ask for theirs before their timing loop, so the slow first fill
  // is not measured.
  static std::map<int32, std::unique_ptr<TableDocument>> documents;
  // A reference into the map, so the assignment below stores the new document for later calls. A
  // size not seen before starts as an empty pointer.
  std::unique_ptr<TableDocument>& document = documents[rows];
  if (!document) {
    document = std::make_unique<TableDocument>(rows);
    if (!document->MakeTable() || !document->Fill()) return nullptr;
  }
  return document.get();
}

void BM_EditCell(benchmark::State& state) {
  TableDocument* document = Filled(static_cast<int32>(state.range(0)));
  if (document == nullptr) return state.SkipWithError("the fill failed");
  int32 n = 0;
  for (auto _ : state) {
    // The two texts alternate, starting with the formula, so each pass really changes the cell,
    // between six characters and two. The middle row leaves half the table's text behind the edit.
    if (!document->Edit(document->Rows() / 2, 3, (++n & 1) ? "=A1+B2" : "12")) state.SkipWithError("edit failed");
  }
}
BENCHMARK(BM_EditCell)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void BM_UndoEdit(benchmark::State& state) {
  TableDocument* document = Filled(static_cast<int32>(state.range(0)));
  if (document == nullptr) return state.SkipWithError("the fill failed");
  for (auto _ : state) {
    state.PauseTiming();
    // The edit is made with the timer paused and the timed undo takes back exactly that edit, so
    // each pass starts from the same cell text.
    document->Edit(document->Rows() / 2, 2, "=SUM(A1:A9)");
    state.ResumeTiming();
    if (!document->DB()->Undo()) state.SkipWithError("undo failed");
  }
}
BENCHMARK(BM_UndoEdit)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// Every cell of a filled table converted as a formula conversion does: in one sequence per cell, the
// text replaced and an attribute put on it.
void BM_ConvertCells(benchmark::State& state) {
  const int32 rows = static_cast<int32>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<TableDocument>(rows);
    if (!document->MakeTable() || !document->Fill()) state.SkipWithError("the fill failed");
    state.ResumeTiming();
    for (int32 r = 0; r < rows; ++r) {
      for (int32 c = 0; c < kCols; ++c) {
        // Declared inside the inner loop, the sequence closes after every cell, so each conversion
        // becomes an undo step of its own and the closing is timed too.
        CmdUtils::SequenceContext sequence;
        // The order matters: Mark asks for the cell's span again and so covers the text Edit has
        // just put in. If the edit fails, the cell is not marked.
        if (!document->Edit(r, c, "=A1*2") || !document->Mark(r, c, 7)) state.SkipWithError("the conversion failed");
      }
    }
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.counters["cells"] = rows * kCols;
}
BENCHMARK(BM_ConvertCells)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One conversion in the filled table.
void BM_ConvertOneCell(benchmark::State& state) {
  TableDocument* document = Filled(static_cast<int32>(state.range(0)));
  if (document == nullptr) return state.SkipWithError("the fill failed");
  // Counts the passes and picks the row. 7919 is prime and divides neither row count, so every row
  // is visited once before any repeats: with 1000 rows the order is 0, 919, 838 and so on. This
  // spreads the conversions over the table instead of staying near one place.
  int32 n = 0;
  for (auto _ : state) {
    CmdUtils::SequenceContext sequence;
    // In 64 bits: a long run counts past what 7919 times the count holds in 32.
    const int32 r = static_cast<int32>((static_cast<int64>(n++) * 7919) % document->Rows());
    // n has already been raised above, so the first pass marks with 1, and the values run through
    // 0 to 7. Neighbouring passes thus put different values on their cells.
    if (!document->Edit(r, 4, "=B1/2") || !document->Mark(r, 4, n & 7)) state.SkipWithError("the conversion failed");
  }
}
BENCHMARK(BM_ConvertOneCell)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// A row inserted in the middle of the filled table, and taken back.
void BM_InsertRowAndUndo(benchmark::State& state) {
  TableDocument* document = Filled(static_cast<int32>(state.range(0)));
  if (document == nullptr) return state.SkipWithError("the fill failed");
  for (auto _ : state) {
    // The undo keeps the shared document at its original row count for the next pass and for other
    // benchmarks. A failed insertion skips the undo, which would otherwise take back some earlier
    // change.
    if (!document->InsertRow(document->Rows() / 2) || !document->DB()->Undo()) state.SkipWithError("failed");
  }
}
BENCHMARK(BM_InsertRowAndUndo)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// What a formula reads of each cell it refers to: the cell's content and thread, its text, its span and
// three attributes at its start (none set: each is resolved through the styles to the defaults).
void BM_ReadCells(benchmark::State& state) {
  TableDocument* document = Filled(static_cast<int32>(state.range(0)));
  if (document == nullptr) return state.SkipWithError("the fill failed");
  // The interfaces that serve the whole table or story are fetched once, outside the loop, so that
  // only the work done for each cell is timed.
  InterfacePtr<ITableModel> table(document->DB(), document->Table(), IID_ITABLEMODEL);
  InterfacePtr<IComposeScanner> scanner(document->DB(), document->Story(), IID_ICOMPOSESCANNER);
  InterfacePtr<ITextModel> model(document->DB(), document->Story(), IID_ITEXTMODEL);
  const ClassID classes[] = {kTextAttrInt16Boss, kTextAttrInt32Boss, kTextAttrStringBoss};
  // The sum has no meaning of its own; it uses the results of the reads so that they can't be
  // optimised away.
  int64 characters = 0;
  for (auto _ : state) {
    for (int32 r = 0; r < document->Rows(); ++r) {
      for (int32 c = 0; c < kCols; ++c) {
        InterfacePtr<ICellContent> content(table->QueryCellContent(GridAddress(r, c)));
        InterfacePtr<ITextStoryThread> thread(content, IID_ITEXTSTORYTHREAD);
        const TextIndex start = thread->GetTextStart(), end = thread->GetTextEnd();
        characters += model->GetText(start, end - start).CharCount() + thread->GetTextSpan();
        for (ClassID attrClass : classes) {
          // One query for each class and cell, 18,000 in a pass over 1000 rows. The InterfacePtr
          // releases each result at the end of the inner loop.
          InterfacePtr<IPMUnknown> attribute(scanner->QueryAttributeAt(start, end, attrClass));
          benchmark::DoNotOptimize(attribute.get());
        }
      }
    }
  }
  benchmark::DoNotOptimize(characters);
  state.counters["cells"] = document->Rows() * kCols;
}
BENCHMARK(BM_ReadCells)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same reads with the three attributes asked in one call and the cell's owned items listed in one
// call, against asking the strand character by character.
void BM_ReadCellsInOneCall(benchmark::State& state) {
  // Besides the reads of BM_ReadCells, each cell's owned items are listed here, so the gap between
  // the two times is not down to the single attribute call alone.
  TableDocument* document = Filled(static_cast<int32>(state.range(0)));
  if (document == nullptr) return state.SkipWithError("the fill failed");
  InterfacePtr<ITableModel> table(document->DB(), document->Table(), IID_ITABLEMODEL);
  InterfacePtr<IComposeScanner> scanner(document->DB(), document->Story(), IID_ICOMPOSESCANNER);
  InterfacePtr<ITextModel> model(document->DB(), document->Story(), IID_ITEXTMODEL);
  InterfacePtr<IItemStrand> strand(document->DB(), document->Story(), IID_IITEMSTRAND);
  const ClassID classes[] = {kTextAttrInt16Boss, kTextAttrInt32Boss, kTextAttrStringBoss};
  // Kept outside the loops so that its storage is reused from cell to cell.
  std::vector<OwnedItemAt> items;
  int64 characters = 0;
  for (auto _ : state) {
    for (int32 r = 0; r < document->Rows(); ++r) {
      for (int32 c = 0; c < kCols; ++c) {
        InterfacePtr<ICellContent> content(table->QueryCellContent(GridAddress(r, c)));
        InterfacePtr<ITextStoryThread> thread(content, IID_ITEXTSTORYTHREAD);
        const TextIndex start = thread->GetTextStart(), end = thread->GetTextEnd();
        characters += model->GetText(start, end - start).CharCount() + thread->GetTextSpan();
        // Set to null afresh for each cell: an entry that the call leaves unfilled is then skipped
        // below, instead of releasing the previous cell's attribute a second time.
        IPMUnknown* attributes[3] = {};
        scanner->QueryAttributesAt(start, end, classes, 3, attributes);
        for (IPMUnknown* attribute : attributes) {
          // These are plain pointers, so the references the query returned are given back by hand,
          // where BM_ReadCells leaves that to InterfacePtr. Without this each pass would leak
          // them.
          if (attribute != nullptr) attribute->Release();
        }
        // Emptied first so that the size added below counts this cell's items and not those of the
        // cells before.
        items.clear();
        strand->CollectOwnedItems(start, end, &items);
        characters += static_cast<int64>(items.size());
      }
    }
  }
  benchmark::DoNotOptimize(characters);
  // The number of cells in one pass, 6000 for 1000 rows, not the total over all iterations.
  state.counters["cells"] = document->Rows() * kCols;
}
BENCHMARK(BM_ReadCellsInOneCall)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
