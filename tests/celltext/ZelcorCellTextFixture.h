/*
 * Sets up a document with a named, registered table for tests of formulas in cell text, and wraps
 * the formula commands in short helpers. Tests put text in cells, run insert, convert or evaluate
 * commands, and read back cell text, formula results or dependency lists. A Watch attaches an
 * observer to the document's root subject; that observer writes to one log shared by the whole
 * process, from which the Watch reports the changes on its own protocol.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/commands/IRangeData.h"
#include "host/layout/IWaxStrand.h"
#include "host/layout/LayoutIDs.h"
#include "host/notify/CObserver.h"
#include "host/notify/ISubject.h"
#include "host/notify/NotifyIDs.h"
#include "host/object/HostBoss.h"
#include "host/object/ImplementationFactory.h"
#include "host/services/Preferences.h"
#include "host/text/ITextCmdData.h"
#include "host/text/TextIDs.h"
#include "src/celltext/IZelcorFormulaOtherMarkerData.h"
#include "src/celltext/IZelcorFormulaTextThread.h"
#include "src/contexts/IZelcorDependencyList.h"
#include "src/contexts/IZelcorFormulaList.h"
#include "src/engine/IZelcorFormula.h"
#include "tests/contexts/ZelcorTableFixture.h"

namespace zelcortest {

inline std::string Utf8(const WideString& text) { return PMString(text).GetUTF8String(); }

// Records the model changes that reach the document on the protocol it watches.
constexpr ClassID kCellTextWatcherBoss(0x7F6901);
// May share its number with the class above because the two IDs are of different types.
constexpr ImplementationID kCellTextWatcherImpl(0x7F6901);
struct WatchedChange {
  ClassID change;
  PMIID protocol;
  boost::shared_ptr<WideString> text;  // a text command's text, kept as an observer may keep it
};
// A function-local static shared by every watcher. It outlives each test, so a new Watch empties
// it.
inline std::vector<WatchedChange>& WatchedChanges() {
  static std::vector<WatchedChange> changes;
  return changes;
}
class CellTextWatcher : public CObserver {
 public:
  explicit CellTextWatcher(IPMUnknown* boss) : CObserver(boss) {}
  // changedBy is an untyped pointer and is read as a command only under the text model protocol.
  // For other protocols textData stays nil and the record carries no text.
  void Update(const ClassID& theChange, ISubject*, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<ITextCmdData> textData(
        protocol == IID_ITEXTMODEL && changedBy != nullptr ? static_cast<IPMUnknown*>(changedBy) : nullptr,
        IID_ITEXTCMDDATA);
    WatchedChanges().push_back({theChange, protocol, textData ? textData->GetText() : nullptr});
  }
};

// A document with a story whose table T (3 rows, 4 columns) is a registered context, and helpers that
// drive the formula commands the way callers do.
class CellTextFixture : public TableFixture {
 protected:
  // The base creates the document first, then the table is made, named and registered.
  void SetUp() override {
    TableFixture::SetUp();
    table = NewTable(3, 4);
    ASSERT_NE(table, kInvalidUID);
    Rename(table, "T");
    ContextMgr()->RegisterContext(table);
    // As the document integration does for each document: the number-format defaults that results
    // are formatted by.
    InterfacePtr<ICommand> defaults(CmdUtils::CreateCommand(kZelcorSetupDefaultAttributesCmdBoss));
    ASSERT_TRUE(defaults);
    defaults->SetItemList(UIDList(document->GetDocWorkSpace()));
    ASSERT_EQ(CmdUtils::ProcessCommand(defaults), kSuccess);
    // Drops whatever the setup has scheduled, so a test starts with an empty command queue.
    CmdUtils::ClearScheduledCmds();
  }
  void TearDown() override {
    // Emptied before the base tears down, so no scheduled command outlives the document it refers
    // to.
    CmdUtils::ClearScheduledCmds();
    TableFixture::TearDown();
  }

  // Cell text by address ("A1" is row 0, column 0).
  TextIndex CellStart(GridAddress cell) { return TableFixture::CellStart(table, cell); }
  std::string CellText(GridAddress cell) {
    InterfacePtr<ITextStoryThread> thread(Cell(table, cell), IID_ITEXTSTORYTHREAD);
    // The marker lets a failed comparison tell a missing cell from an empty one.
    if (!thread) return "<no cell>";
    return Utf8(Model()->GetText(thread->GetTextStart(), thread->GetTextEnd() - thread->GetTextStart()));
  }
  // Inserts at the cell's start, so text already there ends up behind the new text. A failed
  // assertion leaves this helper only; the calling test goes on.
  void Type(GridAddress cell, const char* text) { ASSERT_EQ(Insert(CellStart(cell), text), kSuccess); }

  // Runs the insert command; the new formula or kInvalidUID, with the command's error code.
  UID InsertFormula(TextIndex at, const std::string& source, ErrorCode* code = nullptr) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZelcorInsertFormulaCmdBoss));
    command->SetItemList(UIDList(UIDRef(db, story)));
    InterfacePtr<IIntData>(command, IID_IINTDATA)->Set(at);
    InterfacePtr<IWideStringData>(command, IID_IWIDESTRINGDATA)->Set(WideString(source));
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    if (code != nullptr) *code = result;
    const UIDList* items = command->GetItemList();
    // The item list went in holding the story and is read again after the run; unless it then has
    // exactly one entry the result is kInvalidUID.
    return items != nullptr && items->Length() == 1 ? items->At(0) : kInvalidUID;
  }
  // Types the text into the cell and converts all of the cell's text to a formula.
  UID Convert(GridAddress cell, const char* text) {
    Type(cell, text);
    // Taken after typing. "=A1+B1" has 6 characters, so the range is start to start + 6; it covers
    // the whole cell only if the cell was empty before.
    const TextIndex start = CellStart(cell);
    return ConvertRange(start, start + WideString(text).CharCount());
  }
  // Returns the formula's UID if the command leaves exactly one item. For other outcomes itemCount
  // tells them apart: -1 means no list at all, 0 an empty one.
  UID ConvertRange(TextIndex start, TextIndex end, ErrorCode* code = nullptr, int32* itemCount = nullptr) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZelcorConvertTextToFormulaCmdBoss));
    command->SetItemList(UIDList(UIDRef(db, story)));
    InterfacePtr<IRangeData>(command, IID_IRANGEDATA)->Set(RangeData(start, end));
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    if (code != nullptr) *code = result;
    const UIDList* items = command->GetItemList();
    if (itemCount != nullptr) *itemCount = items ? items->Length() : -1;
    return items != nullptr && items->Length() == 1 ? items->At(0) : kInvalidUID;
  }
  ErrorCode RunOnFormulas(ClassID commandClass, const std::vector<UID>& formulas, bool force = false) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    UIDList items(db);
    for (UID uid : formulas) items.Append(uid);
    command->SetItemList(items);
    // Touched only when forcing, so command classes without this interface can be run through the
    // same helper.
    if (force) InterfacePtr<IBoolData>(command, IID_IBOOLDATA)->Set(kTrue);
    return CmdUtils::ProcessCommand(command);
  }
  ErrorCode Evaluate(const std::vector<UID>& formulas, bool force = false) {
    return RunOnFormulas(kZelcorEvaluateFormulaCmdBoss, formulas, force);
  }

  InterfacePtr<IZelcorFormulaTextThread> Thread(UID formula) {
    return InterfacePtr<IZelcorFormulaTextThread>(db, formula, IID_IZELCORFORMULATEXTTHREAD);
  }
  std::string Shown(UID formula) { return Utf8(Thread(formula)->GetString()); }
  UID OtherMarker(UID marker) {
    InterfacePtr<IZelcorFormulaOtherMarkerData> link(db, marker, IID_IZELCORFORMULAOTHERMARKERDATA);
    return link ? link->GetOtherMarkerUID() : kInvalidUID;
  }
  // The list sits on the database's root object; pass another database to look into a second
  // document.
  InterfacePtr<IZelcorFormulaList> FormulaList(IDataBase* in = nullptr) {
    return InterfacePtr<IZelcorFormulaList>(in ? in : db, kRootUID, IID_IZELCORFORMULALIST);
  }
  // The default table UID belongs to the fixture's own database, so a call for another database
  // needs inTable as well. A missing table or cell gives a nil pointer.
  InterfacePtr<IZelcorDependencyList> Dependents(GridAddress cell, IDataBase* in = nullptr, UID inTable = kInvalidUID) {
    InterfacePtr<ITableModel> model(in ? in : db, inTable != kInvalidUID ? inTable : table, IID_ITABLEMODEL);
    InterfacePtr<ICellContent> content(model ? model->QueryCellContent(cell) : nullptr);
    return InterfacePtr<IZelcorDependencyList>(content, IID_IZELCORDEPENDENCYLIST);
  }
  void SetShowFormulas(bool show) {
    InterfacePtr<IBoolData> setting(static_cast<IBoolData*>(QueryPreferences(IID_IZELCORSHOWFORMULAS, document)));
    ASSERT_TRUE(setting);
    setting->Set(show ? kTrue : kFalse);
  }
  int32 Recompose() {
    InterfacePtr<IWaxStrand> wax(db, story, IID_IWAXSTRAND);
    // -1 marks a story without a wax strand, apart from what Recompose itself returns.
    return wax ? wax->Recompose() : -1;
  }

  // Watches model changes of the document on the protocol while the object lives.
  class Watch {
   public:
    Watch(IDataBase* db, PMIID protocol) : mProtocol(protocol), mSubject(db, kRootUID, IID_ISUBJECT) {
      FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(CellTextWatcher, kCellTextWatcherImpl));
      // The registry is a singleton that outlives a Watch, so the class is defined only the first
      // time. It must exist before CreateObject below.
      if (!ClassRegistry::Instance().IsDefined(kCellTextWatcherBoss)) {
        ClassRegistry::Instance().DefineClass(kCellTextWatcherBoss, "kCellTextWatcherBoss");
        ClassRegistry::Instance().AddInterface(kCellTextWatcherBoss, IID_IOBSERVER, kCellTextWatcherImpl);
      }
      mWatcher.reset(static_cast<IObserver*>(CreateObject(kCellTextWatcherBoss, IID_IOBSERVER)));
      mSubject->AttachObserver(mWatcher, protocol);
      // Cleared last, so the log starts with the first change after construction. This also wipes
      // the records of a Watch that is still alive.
      WatchedChanges().clear();
    }
    // Detaches with the same observer and protocol as the attach; the records stay in the log.
    ~Watch() { mSubject->DetachObserver(mWatcher, mProtocol); }
    // The changes seen, by class.
    std::vector<ClassID> Changes() const {
      std::vector<ClassID> classes;
      // The log is shared, so records from a Watch on another protocol are filtered out; order of
      // arrival is kept.
      for (const WatchedChange& c : WatchedChanges())
        if (c.protocol == mProtocol) classes.push_back(c.change);
      return classes;
    }

   private:
    PMIID mProtocol;
    InterfacePtr<ISubject> mSubject;
    InterfacePtr<IObserver> mWatcher;
  };

  UID table = kInvalidUID;
};

// Cell addresses as users write them.
constexpr GridAddress A1(0, 0), B1(0, 1), C1(0, 2), A2(1, 0), B2(1, 1);

}  // namespace zelcortest
