// The formula engine's costs: parsing and printing, evaluating formulas that read cells, a large range,
// and the cycle search along a long chain of named formulas.
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/HostBoss.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableIDs.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorID.h"
#include "src/contexts/IZelcorContext.h"
#include "src/contexts/IZelcorContextMgr.h"
#include "src/contexts/IZelcorFormulaLocation.h"
#include "src/contexts/IZelcorName.h"
#include "src/contexts/IZelcorNameTable.h"
#include "src/engine/IZelcorFormula.h"
#include "src/engine/IZelcorFormulaValidator.h"
#include "src/engine/ZelcorParser.h"
#include "src/engine/ZelcorTypes.h"

namespace {

// A document with one story; tables are made at the start of its text.
class BenchDocument {
 public:
  // Steps depend on each other here: the story's UID is read from the command's item list only
  // after the command is processed, and Insert needs mStory to be set. No table exists yet;
  // callers add them with AddTable.
  BenchDocument() {
    mDocument = DocumentUtils::NewDocument("bench");
    mDataBase = ::GetDataBase(mDocument);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewUIDCmdBoss));
    InterfacePtr<INewUIDCmdData> data(command, IID_INEWUIDCMDDATA);
    data->Set(mDataBase, kTextStoryBoss);
    CmdUtils::ProcessCommand(command);
    mStory = command->GetItemList()->At(0);
    // The number-format defaults a document gets, so that reading a cell finds its attributes.
    InterfacePtr<ICommand> defaults(CmdUtils::CreateCommand(kZelcorSetupDefaultAttributesCmdBoss));
    defaults->SetItemList(UIDList(mDocument->GetDocWorkSpace()));
    CmdUtils::ProcessCommand(defaults);
    Insert(0, "Text");
  }
  // The benchmarks declare their document before any formula or location, so those are destroyed
  // first and the document closes last.
  ~BenchDocument() { DocumentUtils::CloseDocument(mDocument); }

  IDataBase* db() const { return mDataBase; }
  void Insert(TextIndex at, const std::string& text) {
    InterfacePtr<ITextModelCmds> cmds(mDataBase, mStory, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->InsertCmd(at, boost::make_shared<WideString>(text)));
    CmdUtils::ProcessCommand(command);
  }
  // Each table goes in at position 0, ahead of the text and of any table added before.
  // BM_SumTenThousandCells therefore fills Data first, then adds Place, and only then asks where
  // its formula belongs.
  UID AddTable(const char* name, int32 rows, int32 cols) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
    data->Set(UIDRef(mDataBase, mStory), 0, rows, cols);
    command->SetItemList(UIDList(UIDRef(mDataBase, mStory)));
    CmdUtils::ProcessCommand(command);
    const UID table = command->GetItemList()->At(0);
    // The context gets its name before it is registered, so the manager is handed a context that
    // already has one. That name is what a formula such as =SUM(Data.A1:CV100) uses to reach
    // another table.
    InterfacePtr<IZelcorContext> context(mDataBase, table, IID_IZELCORCONTEXT);
    context->SetName(PMString(name));
    InterfacePtr<IZelcorContextMgr> contexts(mDataBase, kRootUID, IID_IZELCORCONTEXTMGR);
    contexts->RegisterContext(table);
    return table;
  }
  // The position counts along the story's text, not within the cell. It is looked up on each call
  // because an insertion moves the text behind it, so a stored value would go stale.
  TextIndex CellStart(UID table, GridAddress cell) {
    InterfacePtr<ITableModel> model(mDataBase, table, IID_ITABLEMODEL);
    InterfacePtr<ICellContent> content(model->QueryCellContent(cell));
    InterfacePtr<ITextStoryThread> thread(content, IID_ITEXTSTORYTHREAD);
    return thread->GetTextStart();
  }
  // Text goes in front of what the cell holds and replaces nothing: setting "1" and then "2" would
  // leave "21". The benchmarks set each cell once.
  void SetCell(UID table, GridAddress cell, const std::string& text) { Insert(CellStart(table, cell), text); }
  // A candidate formula at the start of the cell's text.
  InterfacePtr<IZelcorFormula> FormulaAt(UID table, GridAddress cell, const std::string& text) {
    // This formula is made by class alone and has no UID in the database, unlike the one in
    // AddGlobalName.
    InterfacePtr<IZelcorFormula> formula(
        static_cast<IZelcorFormula*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULA)));
    InterfacePtr<IZelcorFormulaValidator> validator(formula, IID_IZELCORFORMULAVALIDATOR);
    // The place is given before the text because references such as A1 name no table and mean
    // something only relative to where the formula stands. The position is read once, at this
    // call, so callers fill their cells first.
    validator->Set(UIDRef(mDataBase, mStory), CellStart(table, cell));
    formula->SetString(WideString(text), nullptr, nullptr);
    return formula;
  }
  UID AddGlobalName(const std::string& name, const std::string& text) {
    const UID uid = mDataBase->NewUID(kZelcorNameBoss);
    InterfacePtr<IZelcorName> calcName(mDataBase, uid, IID_IZELCORNAME);
    calcName->SetName(PMString(name));
    InterfacePtr<IZelcorNameTable> names(mDataBase, kRootUID, IID_IZELCORNAMETABLE);
    // The name is in the table before its formula is set, so it can already be found while the
    // text is taken in.
    names->InsertName(uid, -1);
    InterfacePtr<IZelcorFormula> formula(mDataBase, uid, IID_IZELCORFORMULA);
    formula->SetString(WideString(text), nullptr, nullptr);
    return uid;
  }

 private:
  IDocument* mDocument = nullptr;
  IDataBase* mDataBase = nullptr;
  UID mStory = kInvalidUID;
};

// One pass handles one of the eight texts, so the reported time is an average over short and long
// formulas. The formula is given no place in a document, and a single object takes all the texts
// in turn.
void BM_ParseAndPrint(benchmark::State& state) {
  const std::vector<std::string> formulas = {
      "=A1+B1*2",    "=SUM(A1:C10)/COUNT",        "=IF(A1>0,\"yes\",\"no\")", "=Sales.B2*(1+Rate)",
      "=-A1^2+3.5%", "=CONCATENATE(A1,\" \",B1)", "=ROUND(A1/3,2)",           "=(A1+A2+A3)/3",
  };
  InterfacePtr<IZelcorFormula> formula(
      static_cast<IZelcorFormula*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULA)));
  // The texts are converted to WideString before the loop to keep that conversion out of the
  // timing.
  std::vector<WideString> texts;
  for (const std::string& text : formulas) texts.emplace_back(text);
  size_t i = 0;
  for (auto _ : state) {
    formula->SetString(texts[i], nullptr, nullptr);
    benchmark::DoNotOptimize(formula->GetString());
    // The index wraps from 7 back to 0.
    i = (i + 1) % texts.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseAndPrint);

// Uses the same text as BM_CheckOnly, so the cost of setting a formula object can be held against
// that of calling the parser directly.
void BM_ParseOnly(benchmark::State& state) {
  InterfacePtr<IZelcorFormula> formula(
      static_cast<IZelcorFormula*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULA)));
  const WideString text("=A1+B1*2");
  for (auto _ : state) formula->SetString(text, nullptr, nullptr);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseOnly);

void BM_CheckOnly(benchmark::State& state) {
  const WideString text("=A1+B1*2");
  // ParseFormula gets the addresses of both; they are not read here, and only the returned value
  // is kept from being optimised away.
  int32 position = 0, length = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ZelcorParser::ParseFormula(text, nullptr, &position, &length));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckOnly);

// Cells A1 to J1 hold 1 to 10 and the formula stands in A2, outside the cells it reads. The sum is
// 55.
void BM_EvaluateTenCells(benchmark::State& state) {
  BenchDocument document;
  const UID table = document.AddTable("T", 2, 10);
  for (int32 col = 0; col < 10; ++col) document.SetCell(table, GridAddress(0, col), std::to_string(col + 1));
  InterfacePtr<IZelcorFormula> formula = document.FormulaAt(table, GridAddress(1, 0), "=A1+B1+C1+D1+E1+F1+G1+H1+I1+J1");
  for (auto _ : state) {
    // The caller owns the returned term, so deleting it at the end of each pass is part of the
    // measured time.
    std::unique_ptr<ZelcorTerm> value(formula->EvaluateToTerm());
    benchmark::DoNotOptimize(value.get());
  }
  // One more evaluation after the loop puts the result in the label, where a wrong value shows up
  // beside the timing.
  std::unique_ptr<ZelcorTerm> value(formula->EvaluateToTerm());
  state.SetLabel(value->GetAsString(1).GetUTF8String());
}
BENCHMARK(BM_EvaluateTenCells);

// All 10,000 cells hold 1, so the label should show a sum of ten thousand. CV is the 100th column
// (3 * 26 + 22), which makes A1:CV100 exactly the filled table.
void BM_SumTenThousandCells(benchmark::State& state) {
  BenchDocument document;
  const UID table = document.AddTable("Data", 100, 100);
  for (int32 row = 0; row < 100; ++row) {
    for (int32 col = 0; col < 100; ++col) document.SetCell(table, GridAddress(row, col), "1");
  }
  // A table of its own keeps the formula out of the range it sums.
  const UID place = document.AddTable("Place", 1, 1);
  InterfacePtr<IZelcorFormula> formula = document.FormulaAt(place, GridAddress(0, 0), "=SUM(Data.A1:CV100)");
  for (auto _ : state) {
    std::unique_ptr<ZelcorTerm> value(formula->EvaluateToTerm());
    benchmark::DoNotOptimize(value.get());
  }
  std::unique_ptr<ZelcorTerm> value(formula->EvaluateToTerm());
  state.SetLabel(value->GetAsString(1).GetUTF8String());
}
BENCHMARK(BM_SumTenThousandCells)->Unit(benchmark::kMillisecond);

void BM_CycleSearchNameChain(benchmark::State& state) {
  BenchDocument document;
  const int32 length = static_cast<int32>(state.range(0));
  // With length 3 the names are N0 "=N1+1", N1 "=N2+1" and N2 "=1". Each name but the last is
  // given its text before the name it refers to exists.
  for (int32 i = 0; i < length; ++i) {
    document.AddGlobalName("N" + std::to_string(i), i + 1 < length ? "=N" + std::to_string(i + 1) + "+1" : "=1");
  }
  const UID table = document.AddTable("T", 1, 1);
  InterfacePtr<IZelcorFormula> formula = document.FormulaAt(table, GridAddress(0, 0), "=N0");
  InterfacePtr<IZelcorFormulaLocation> location(formula, IID_IZELCORFORMULALOCATION);
  // The search looks for the formula's own place, which no name in the chain refers to. It can't
  // stop early at a match and has to follow the chain from N0 to its end.
  std::unique_ptr<ZelcorTerm> target(location->GetFormulaLocation());
  for (auto _ : state) {
    std::list<ZelcorTerm*> path;
    benchmark::DoNotOptimize(formula->IsTermReachable(target.get(), &path, nullptr));
  }
  state.SetComplexityN(length);
}
// Range takes both ends and the powers of two between them: 1250, 2048, 4096, 8192 and 10000.
// Complexity fits a growth curve to the times, using the length given to SetComplexityN.
BENCHMARK(BM_CycleSearchNameChain)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity();

// The last name is 1 and each one before it adds 1, so N0 evaluates to the chain's length, 1250
// for the shortest. The label shows that value.
void BM_EvaluateNameChain(benchmark::State& state) {
  BenchDocument document;
  const int32 length = static_cast<int32>(state.range(0));
  for (int32 i = 0; i < length; ++i) {
    document.AddGlobalName("N" + std::to_string(i), i + 1 < length ? "=N" + std::to_string(i + 1) + "+1" : "=1");
  }
  const UID table = document.AddTable("T", 1, 1);
  InterfacePtr<IZelcorFormula> formula = document.FormulaAt(table, GridAddress(0, 0), "=N0");
  for (auto _ : state) {
    std::unique_ptr<ZelcorTerm> value(formula->EvaluateToTerm());
    benchmark::DoNotOptimize(value.get());
  }
  std::unique_ptr<ZelcorTerm> value(formula->EvaluateToTerm());
  state.SetLabel(value->GetAsString(1).GetUTF8String());
  state.SetComplexityN(length);
}
BENCHMARK(BM_EvaluateNameChain)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
