#pragma once

#include <boost/make_shared.hpp>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableIDs.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "tests/contexts/ZelcorContextTestSupport.h"

namespace zelcortest {

// A document with a story, tables made in it by the host's commands, and formula start markers bound
// to characters of its text.
class TableFixture : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    story = NewObject(kTextStoryBoss);
    ASSERT_NE(story, kInvalidUID);
    ASSERT_EQ(Insert(0, "Intro text"), kSuccess);
  }

  UID NewObject(ClassID classID) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewUIDCmdBoss));
    InterfacePtr<INewUIDCmdData> data(command, IID_INEWUIDCMDDATA);
    data->Set(db, classID);
    if (CmdUtils::ProcessCommand(command) != kSuccess) return kInvalidUID;
    return command->GetItemList()->At(0);
  }
  InterfacePtr<ITextModel> Model() { return InterfacePtr<ITextModel>(db, story, IID_ITEXTMODEL); }
  ErrorCode Insert(TextIndex at, const char* text) {
    InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->InsertCmd(at, boost::make_shared<WideString>(text)));
    return CmdUtils::ProcessCommand(command);
  }
  // A table at the start of the story's text.
  UID NewTable(int32 rows, int32 cols) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
    data->Set(UIDRef(db, story), 0, rows, cols);
    command->SetItemList(UIDList(UIDRef(db, story)));
    if (CmdUtils::ProcessCommand(command) != kSuccess) return kInvalidUID;
    return command->GetItemList()->At(0);
  }
  InterfacePtr<ICellContent> Cell(UID table, GridAddress cell) {
    InterfacePtr<ITableModel> model(db, table, IID_ITABLEMODEL);
    return InterfacePtr<ICellContent>(model ? model->QueryCellContent(cell) : nullptr);
  }
  // The text index at which the cell's text starts.
  TextIndex CellStart(UID table, GridAddress cell) {
    InterfacePtr<ITextStoryThread> thread(Cell(table, cell), IID_ITEXTSTORYTHREAD);
    return thread ? thread->GetTextStart() : -1;
  }
  // A start marker bound to a marker character inserted at the index, its context recorded as given.
  UID PlaceMarker(TextIndex at, UID recordedContext) {
    const UID marker = NewObject(kZelcorFormulaOwnedItemBoss);
    if (Insert(at, "\xEF\xBB\xBF") != kSuccess) return kInvalidUID;
    InterfacePtr<IItemStrand> strand(
        static_cast<IItemStrand*>(Model()->QueryStrand(kOwnedItemStrandBoss, IID_IITEMSTRAND)));
    if (!strand || strand->SetOwnedUID(at, marker) != kSuccess) return kInvalidUID;
    InterfacePtr<IUIDData> context(db, marker, IID_IUIDDATA);
    context->Set(db, recordedContext);
    return marker;
  }

  UID story = kInvalidUID;
};

}  // namespace zelcortest
