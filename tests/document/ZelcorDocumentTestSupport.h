/*
 * Gives tests a fresh document with one story, a log they can read back, and application settings
 * that are put back afterwards. The fixture's SetUp fills the document, database, workspace and
 * story fields, and the helpers below it work on those fields, so they are usable only once SetUp
 * has succeeded. The creating helpers run a host command and read the new object's UID from the
 * command's item list, with kInvalidUID for failure. The two guard classes change state outside
 * the document, so their scope decides how long the change lasts.
 */
#pragma once

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/services/ISession.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableIDs.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorID.h"

namespace zelcortest {

// Collects the diagnostic log lines written while it lives.
class LogCapture {
 public:
  // The counter gives each capture of this process its own folder, so the first ends in "-1" and
  // the second in "-2". An earlier run may have left a folder of the same name, so it is emptied
  // before use.
  LogCapture() {
    static int serial = 0;
    mFolder = std::filesystem::path(testing::TempDir()) / ("zelcor-document-log-" + std::to_string(++serial));
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
    setenv("ZELCOR_LOG_DIR", mFolder.c_str(), 1);
  }
  // The variable is removed rather than set back to an earlier value, so captures must follow one
  // another and not overlap.
  ~LogCapture() {
    unsetenv("ZELCOR_LOG_DIR");
    std::filesystem::remove_all(mFolder);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // A log file that was never written reads as an empty string, which is what lets tests compare
  // with "" to prove that nothing was logged.
  std::string Text() const {
    std::ifstream file(mFolder / "morvanex.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  bool Has(const std::string& expression) const { return Text().find(expression) != std::string::npos; }

 private:
  std::filesystem::path mFolder;
};

// A new front document with one story, closed at the end of the test.
class DocumentFixture : public ::testing::Test {
 protected:
  // The database has to be known before NewStory, which builds its item list from it. A failed
  // assertion here skips the test body, but TearDown still runs.
  void SetUp() override {
    document = DocumentUtils::NewDocument("document");
    ASSERT_NE(document, nullptr);
    db = ::GetDataBase(document);
    ASSERT_NE(db, nullptr);
    workspace = document->GetDocWorkSpace();
    story = NewStory();
    ASSERT_NE(story, kInvalidUID);
  }
  void TearDown() override {
    // Scheduled commands go first, so that none is left to run against the closed document or in
    // the next test.
    CmdUtils::ClearScheduledCmds();
    // Null when creation failed, or when a test closed the document itself and cleared the field.
    if (document != nullptr) DocumentUtils::CloseDocument(document);
  }

  static UIDRef AppWorkspace() { return GetExecutionContextSession()->GetWorkspaceRef(); }

  UID NewObject(ClassID classID) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewUIDCmdBoss));
    InterfacePtr<INewUIDCmdData> data(command, IID_INEWUIDCMDDATA);
    data->Set(db, classID);
    if (CmdUtils::ProcessCommand(command) != kSuccess) return kInvalidUID;
    // Once the command has been processed, its item list holds the object it made.
    return command->GetItemList()->At(0);
  }
  // A story of the document's story list.
  UID NewStory() {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewStoryCmdBoss));
    // The list goes in naming the document's root and comes out naming the new story at position
    // 0.
    command->SetItemList(UIDList(UIDRef(db, kRootUID)));
    if (CmdUtils::ProcessCommand(command) != kSuccess) return kInvalidUID;
    return command->GetItemList()->At(0);
  }
  InterfacePtr<ITextModel> Model() const { return InterfacePtr<ITextModel>(db, story, IID_ITEXTMODEL); }
  ErrorCode Insert(TextIndex at, const char* text) {
    InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->InsertCmd(at, boost::make_shared<WideString>(text)));
    return CmdUtils::ProcessCommand(command);
  }
  // A table anchored at the index of the story's primary text.
  UID NewTable(int32 rows, int32 cols, TextIndex at = 0) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
    data->Set(UIDRef(db, story), at, rows, cols);
    command->SetItemList(UIDList(UIDRef(db, story)));
    if (CmdUtils::ProcessCommand(command) != kSuccess) return kInvalidUID;
    return command->GetItemList()->At(0);
  }
  InterfacePtr<ICellContent> Cell(UID table, GridAddress cell) const {
    InterfacePtr<ITableModel> model(db, table, IID_ITABLEMODEL);
    return InterfacePtr<ICellContent>(model ? model->QueryCellContent(cell) : nullptr);
  }
  // The text index at which the cell's text starts.
  TextIndex CellStart(UID table, GridAddress cell) const {
    // The index counts through the whole story's text model, so it can be passed straight to the
    // text commands. A cell that cannot be found gives -1.
    InterfacePtr<ITextStoryThread> thread(Cell(table, cell), IID_ITEXTSTORYTHREAD);
    return thread ? thread->GetTextStart() : -1;
  }

  IDocument* document = nullptr;
  IDataBase* db = nullptr;
  UIDRef workspace;
  UID story = kInvalidUID;
};

// Keeps the application workspace's settings as they were before the test.
class AppSettingsGuard {
 public:
  // Must be constructed before the test changes a setting, since the values read here are the ones
  // written back.
  AppSettingsGuard() {
    const UIDRef app = GetExecutionContextSession()->GetWorkspaceRef();
    InterfacePtr<IIntData> label(app, IID_IZELCORLABELOPTIONS);
    InterfacePtr<IBoolData> show(app, IID_IZELCORSHOWFORMULAS);
    InterfacePtr<IBoolData> live(app, IID_IZELCORLIVEUPDATES);
    mLabel = label ? label->Get() : 0;
    mShow = show ? show->Get() : kFalse;
    mLive = live ? live->Get() : kFalse;
  }
  ~AppSettingsGuard() {
    const UIDRef app = GetExecutionContextSession()->GetWorkspaceRef();
    InterfacePtr<IIntData> label(app, IID_IZELCORLABELOPTIONS);
    InterfacePtr<IBoolData> show(app, IID_IZELCORSHOWFORMULAS);
    InterfacePtr<IBoolData> live(app, IID_IZELCORLIVEUPDATES);
    // Written straight to the interfaces, without a command. A setting whose interface is absent
    // was read as a default and is skipped here.
    if (label) label->Set(mLabel);
    if (show) show->Set(mShow);
    if (live) live->Set(mLive);
  }
  AppSettingsGuard(const AppSettingsGuard&) = delete;
  AppSettingsGuard& operator=(const AppSettingsGuard&) = delete;

 private:
  int32 mLabel;
  bool16 mShow;
  bool16 mLive;
};

}  // namespace zelcortest
