#pragma once

#include <string>
#include <vector>

#include "host/commands/CommandQueue.h"
#include "host/commands/IRangeData.h"
#include "host/commands/RangeData.h"
#include "host/notify/IObserver.h"
#include "host/notify/ISubject.h"
#include "src/contexts/IZelcorContext.h"
#include "src/contexts/IZelcorContextMgr.h"
#include "src/contexts/IZelcorDependencyList.h"
#include "tests/document/ZelcorDocumentTestSupport.h"

namespace zelcortest {

// A command the queue held: its class, priority, items and, when it has one, its IBoolData.
struct QueuedCommand {
  ClassID commandClass;
  int32 priority;
  std::vector<UID> items;
  int32 flag;  // -1 without IBoolData
};

// A document whose story carries an attached story observer and a table, with live updates on.
class StoryObserverFixture : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    ASSERT_EQ(Insert(0, "Intro text"), kSuccess);
    table = NewTable(3, 3);
    ASSERT_NE(table, kInvalidUID);
    SetLiveUpdates(kTrue);
    observer = InterfacePtr<IObserver>(db, story, IID_IZELCORSTORYOBSERVER);
    ASSERT_TRUE(observer);
    observer->AutoAttach();
  }
  void TearDown() override {
    if (observer) observer->AutoDetach();
    observer.reset();
    DocumentFixture::TearDown();
  }

  InterfacePtr<ISubject> StorySubject() const { return InterfacePtr<ISubject>(db, story, IID_ISUBJECT); }
  void SetLiveUpdates(bool16 on) { InterfacePtr<IBoolData>(workspace, IID_IZELCORLIVEUPDATES)->Set(on); }
  InterfacePtr<IZelcorDependencyList> Dependents(GridAddress cell) const {
    return InterfacePtr<IZelcorDependencyList>(Cell(table, cell), IID_IZELCORDEPENDENCYLIST);
  }
  // A start-marker object that the cell's dependency list names as a reader of the cell.
  UID AddReader(GridAddress cell) {
    const UID formula = NewObject(kZelcorFormulaOwnedItemBoss);
    Dependents(cell)->AddDependency(formula);
    return formula;
  }
  ErrorCode Replace(TextIndex start, int32 length, const char* text) {
    InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->ReplaceCmd(start, length, boost::make_shared<WideString>(text)));
    return CmdUtils::ProcessCommand(command);
  }
  ErrorCode InsertRowAtEnd() {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kInsertRowsCmdBoss));
    InterfacePtr<IRowColumnRangeData> range(command, IID_IROWCOLUMNRANGEDATA);
    range->Set(RowRange(2, 1));
    InterfacePtr<IIntData>(command, IID_IINTDATA)->Set(1);
    command->SetItemList(UIDList(UIDRef(db, table)));
    return CmdUtils::ProcessCommand(command);
  }
  // Takes every command out of the queue, highest priority first, without running any.
  static std::vector<QueuedCommand> TakeQueue() {
    std::vector<QueuedCommand> taken;
    for (int32 priority = ICommand::kHighestPriority; priority >= ICommand::kLowestPriority; --priority) {
      CommandQueue::Entry entry;
      while (CommandQueue::Instance().PopFirst(priority, &entry)) {
        QueuedCommand queued{::GetClass(entry.command), priority, {}, -1};
        if (const UIDList* items = entry.command->GetItemList()) queued.items = items->GetUIDs();
        InterfacePtr<IBoolData> flag(entry.command, IID_IBOOLDATA);
        if (flag) queued.flag = flag->Get();
        entry.command->Release();
        taken.push_back(queued);
      }
    }
    return taken;
  }

  UID table = kInvalidUID;
  InterfacePtr<IObserver> observer;
};

// Formulas made from cell text as the command-line host makes them, in a document with the number-format
// defaults that every document receives. The fixture's table is a registered context.
class FormulaCellFixture : public StoryObserverFixture {
 protected:
  virtual const char* TableName() const { return "T"; }

  void SetUp() override {
    StoryObserverFixture::SetUp();
    Name(table, TableName());
    InterfacePtr<ICommand> defaults(CmdUtils::CreateCommand(kZelcorSetupDefaultAttributesCmdBoss));
    ASSERT_TRUE(defaults);
    defaults->SetItemList(UIDList(workspace));
    ASSERT_EQ(CmdUtils::ProcessCommand(defaults), kSuccess);
  }

  // Names the table's context and registers it.
  void Name(UID tableUID, const char* name) {
    InterfacePtr<IZelcorContext> context(db, tableUID, IID_IZELCORCONTEXT);
    context->SetName(PMString(name));
    InterfacePtr<IZelcorContextMgr>(db, kRootUID, IID_IZELCORCONTEXTMGR)->RegisterContext(tableUID);
  }
  std::string Text(UID inTable, GridAddress cell) const {
    InterfacePtr<ITextStoryThread> thread(Cell(inTable, cell), IID_ITEXTSTORYTHREAD);
    return Model()->GetText(thread->GetTextStart(), thread->GetTextEnd() - thread->GetTextStart()).GetUTF8String();
  }
  // Replaces the whole text of the cell, as typing over it does.
  ErrorCode Edit(UID inTable, GridAddress cell, const char* text) {
    InterfacePtr<ITextStoryThread> thread(Cell(inTable, cell), IID_ITEXTSTORYTHREAD);
    return Replace(thread->GetTextStart(), thread->GetTextEnd() - thread->GetTextStart(), text);
  }
  // Types the text into the cell and converts it to a formula; the queue settles after each command.
  UID Formula(UID inTable, GridAddress cell, const char* text) {
    if (Edit(inTable, cell, text) != kSuccess) return kInvalidUID;
    InterfacePtr<ITextStoryThread> thread(Cell(inTable, cell), IID_ITEXTSTORYTHREAD);
    InterfacePtr<ICommand> convert(CmdUtils::CreateCommand(kZelcorConvertTextToFormulaCmdBoss));
    InterfacePtr<IRangeData> range(convert, IID_IRANGEDATA);
    range->Set(RangeData(thread->GetTextStart(), thread->GetTextEnd()));
    convert->SetItemList(UIDList(UIDRef(db, story)));
    if (CmdUtils::ProcessCommand(convert) != kSuccess || convert->GetItemList()->Length() != 1) return kInvalidUID;
    return convert->GetItemList()->At(0);
  }
  // The cell's text without the formula's two markers (both U+FEFF).
  std::string Shown(UID inTable, GridAddress cell) const {
    const std::string text = Text(inTable, cell);
    const std::string marker = "\xEF\xBB\xBF";
    std::string shown;
    for (size_t i = 0; i < text.size();) {
      if (text.compare(i, marker.size(), marker) == 0) {
        i += marker.size();
      } else {
        shown += text[i++];
      }
    }
    return shown;
  }
};

}  // namespace zelcortest
