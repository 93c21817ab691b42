// The dependency lists' and the formula list's costs: converting many cells to formulas, one command each
// (each adds its formula to the list in reading order), adding formulas to the list directly, and
// re-evaluating the formulas that read one cell.
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/commands/IRangeData.h"
#include "host/commands/RangeData.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableIDs.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorID.h"
#include "src/contexts/IZelcorContext.h"
#include "src/contexts/IZelcorContextMgr.h"
#include "src/contexts/IZelcorDependencyList.h"
#include "src/contexts/IZelcorFormulaList.h"
#include "src/engine/IZelcorFormula.h"

namespace {

// A document with one story holding one registered table of the given rows and two columns.
class BenchDocument {
 public:
  explicit BenchDocument(int32 rows) {
    mDocument = DocumentUtils::NewDocument("contexts bench");
    mDataBase = ::GetDataBase(mDocument);
    InterfacePtr<ICommand> story(CmdUtils::CreateCommand(kNewUIDCmdBoss));
    InterfacePtr<INewUIDCmdData> data(story, IID_INEWUIDCMDDATA);
    data->Set(mDataBase, kTextStoryBoss);
    CmdUtils::ProcessCommand(story);
    mStory = story->GetItemList()->At(0);
    // The number-format defaults a document gets, so that the formulas read and show their cells.
    InterfacePtr<ICommand> defaults(CmdUtils::CreateCommand(kZelcorSetupDefaultAttributesCmdBoss));
    defaults->SetItemList(UIDList(mDocument->GetDocWorkSpace()));
    CmdUtils::ProcessCommand(defaults);
    Insert(0, "Text");
    InterfacePtr<ICommand> table(CmdUtils::CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData> tableData(table, IID_INEWTABLECMDDATA);
    tableData->Set(UIDRef(mDataBase, mStory), 0, rows, 2);
    table->SetItemList(UIDList(UIDRef(mDataBase, mStory)));
    CmdUtils::ProcessCommand(table);
    mTable = table->GetItemList()->At(0);
    InterfacePtr<IZelcorContext>(mDataBase, mTable, IID_IZELCORCONTEXT)->SetName(PMString("Sheet"));
    InterfacePtr<IZelcorContextMgr>(mDataBase, kRootUID, IID_IZELCORCONTEXTMGR)->RegisterContext(mTable);
  }
  ~BenchDocument() { DocumentUtils::CloseDocument(mDocument); }

  IDataBase* db() const { return mDataBase; }
  UID table() const { return mTable; }
  void Insert(TextIndex at, const std::string& text) {
    InterfacePtr<ITextModelCmds> cmds(mDataBase, mStory, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->InsertCmd(at, boost::make_shared<WideString>(text)));
    CmdUtils::ProcessCommand(command);
  }
  InterfacePtr<ICellContent> Cell(int32 row, int32 col) {
    InterfacePtr<ITableModel> model(mDataBase, mTable, IID_ITABLEMODEL);
    return InterfacePtr<ICellContent>(model->QueryCellContent(GridAddress(row, col)));
  }
  TextIndex CellStart(int32 row, int32 col) {
    InterfacePtr<ITextStoryThread> thread(Cell(row, col), IID_ITEXTSTORYTHREAD);
    return thread->GetTextStart();
  }
  // The cell's text as a formula, through the convert-text-to-formula command.
  void Convert(int32 row, int32 col, const std::string& text) {
    Insert(CellStart(row, col), text);
    InterfacePtr<ITextStoryThread> thread(Cell(row, col), IID_ITEXTSTORYTHREAD);
    InterfacePtr<ICommand> convert(CmdUtils::CreateCommand(kZelcorConvertTextToFormulaCmdBoss));
    InterfacePtr<IRangeData>(convert, IID_IRANGEDATA)->Set(RangeData(thread->GetTextStart(), thread->GetTextEnd()));
    convert->SetItemList(UIDList(UIDRef(mDataBase, mStory)));
    CmdUtils::ProcessCommand(convert);
  }
  // A bare start marker at the start of the cell's text, its formula set but not added anywhere.
  UID PlaceFormula(int32 row, int32 col, const char* text) {
    const UID marker = mDataBase->NewUID(kZelcorFormulaOwnedItemBoss);
    const TextIndex at = CellStart(row, col);
    Insert(at, "\xEF\xBB\xBF");
    InterfacePtr<ITextModel> model(mDataBase, mStory, IID_ITEXTMODEL);
    InterfacePtr<IItemStrand> strand(
        static_cast<IItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IITEMSTRAND)));
    strand->SetOwnedUID(at, marker);
    InterfacePtr<IUIDData>(mDataBase, marker, IID_IUIDDATA)->Set(mDataBase, mTable);
    InterfacePtr<IZelcorFormula>(mDataBase, marker, IID_IZELCORFORMULA)->SetString(WideString(text), nullptr, nullptr);
    return marker;
  }
  InterfacePtr<IZelcorFormulaList> FormulaList() {
    return InterfacePtr<IZelcorFormulaList>(mDataBase, kRootUID, IID_IZELCORFORMULALIST);
  }

 private:
  IDocument* mDocument = nullptr;
  IDataBase* mDataBase = nullptr;
  UID mStory = kInvalidUID;
  UID mTable = kInvalidUID;
};

// n cells of column B become formulas reading column A, one convert command each, in reading order.
void BM_ConvertCellsToFormulas(benchmark::State& state) {
  const int32 n = static_cast<int32>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BenchDocument document(n);
    state.ResumeTiming();
    for (int32 row = 0; row < n; ++row) document.Convert(row, 1, "=A" + std::to_string(row + 1) + "*2");
    state.PauseTiming();
    if (document.FormulaList()->GetFormulaCount() != n) state.SkipWithError("not every cell became a formula");
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ConvertCellsToFormulas)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// n formulas already in the text are added to the list one at a time, in an order unlike reading order.
void BM_AddFormulasToList(benchmark::State& state) {
  const int32 n = static_cast<int32>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BenchDocument document(n);
    std::vector<UID> formulas;
    for (int32 row = 0; row < n; ++row) formulas.push_back(document.PlaceFormula(row, 1, "A1"));
    InterfacePtr<IZelcorFormulaList> list = document.FormulaList();
    state.ResumeTiming();
    for (int32 i = 0; i < n; ++i) list->AddFormula(formulas[(i * 7919) % n]);
    state.PauseTiming();
    if (list->GetFormulaCount() != n || list->GetNthFormulaUID(n - 1) != formulas.back())
      state.SkipWithError("the list is not in reading order");
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_AddFormulasToList)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// One cell read by n formulas: collecting them and queueing their evaluation.
void BM_QueueDependentsOfOneCell(benchmark::State& state) {
  const int32 n = static_cast<int32>(state.range(0));
  BenchDocument document(1);
  InterfacePtr<IZelcorDependencyList> list(document.Cell(0, 0), IID_IZELCORDEPENDENCYLIST);
  for (int32 i = 0; i < n; ++i) list->AddDependency(document.db()->NewUID(kZelcorFormulaOwnedItemBoss));
  for (auto _ : state) {
    list->UpdateDependents(1);
    state.PauseTiming();
    CmdUtils::ClearScheduledCmds();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_QueueDependentsOfOneCell)->RangeMultiplier(2)->Range(1250, 10000)->Complexity();

// One cell read by n formulas in cells: the queued evaluation runs as the host does when idle.
void BM_ReEvaluateDependentsOfOneCell(benchmark::State& state) {
  const int32 n = static_cast<int32>(state.range(0));
  BenchDocument document(n);
  document.Insert(document.CellStart(0, 0), "7");
  for (int32 row = 0; row < n; ++row) document.Convert(row, 1, "=$A$1+1");
  CmdUtils::ProcessScheduledCmds();
  const int32 cap = CmdUtils::GetIdleCommandCap();
  InterfacePtr<IZelcorDependencyList> list(document.Cell(0, 0), IID_IZELCORDEPENDENCYLIST);
  if (list->GetDependencyCount() != n) state.SkipWithError("not every formula registered its cell");
  for (auto _ : state) {
    list->UpdateDependents(1);
    CmdUtils::ProcessScheduledCmds();
  }
  CmdUtils::SetIdleCommandCap(cap);
  state.SetComplexityN(n);
}
BENCHMARK(BM_ReEvaluateDependentsOfOneCell)
    ->RangeMultiplier(2)
    ->Range(1250, 5000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
