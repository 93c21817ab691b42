/*
 * Makes a document with a story in it and edits that story through commands, giving tests short
 * calls in place of the command set-up. An edit fetches the story's ITextModelCmds, has it make a
 * command and passes that to Run, which processes it and returns the error code. Positions are
 * indexes into the whole story, so they shift with each insert or delete. Tests that need more
 * content derive from the fixture and add it in their constructors.
 */
#pragma once

#include <boost/make_shared.hpp>
#include <string>
#include <utility>
#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/ErrorUtils.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextIDs.h"

// A document with one story, made and edited through commands as a plug-in would.
struct StoryFixture {
  // The three members are initialised in the order they are declared, and each needs the one
  // before it: db comes from document, and NewObject uses db to make the story.
  IDocument* document = DocumentUtils::NewDocument("text test");
  IDataBase* db = ::GetDataBase(document);
  UID story = NewObject(kTextStoryBoss);

  ~StoryFixture() { DocumentUtils::CloseDocument(document); }

  UID NewObject(ClassID classID) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewUIDCmdBoss));
    InterfacePtr<INewUIDCmdData> data(command, IID_INEWUIDCMDDATA);
    data->Set(db, classID);
    if (CmdUtils::ProcessCommand(command) != kSuccess) return kInvalidUID;
    return command->GetItemList()->At(0);
  }
  InterfacePtr<ITextModel> Model() const { return InterfacePtr<ITextModel>(db, story, IID_ITEXTMODEL); }
  InterfacePtr<ITextModelCmds> Cmds() const { return InterfacePtr<ITextModelCmds>(db, story, IID_ITEXTMODELCMDS); }
  // The story's text, terminators shown as '|'.
  std::string Text() const {
    InterfacePtr<ITextModel> model = Model();
    WideString text = model->GetText(0, model->TotalLength());
    std::string out;
    for (char32_t c : text.GetChars()) out += c == 0x0D ? '|' : c == 0x16 ? '#' : c < 0x80 ? static_cast<char>(c) : '?';
    return out;
  }
  // A null command gives kFailure and is not processed.
  ErrorCode Run(ICommand* made) {
    InterfacePtr<ICommand> command(made);
    return command ? CmdUtils::ProcessCommand(command) : kFailure;
  }
  ErrorCode Insert(TextIndex at, const char* text) {
    return Run(Cmds()->InsertCmd(at, boost::make_shared<WideString>(text)));
  }
  // Several texts by one command, each at its position before the command.
  ErrorCode InsertAll(const std::vector<std::pair<TextIndex, const char*>>& texts) {
    // The command takes one joined text and a list of positions and lengths that share it out. {1,
    // "xy"} and {1, "z"} become {1, 2} and {1, 1} with "xyz". Lengths count characters, not bytes.
    std::vector<IInsertTextsCmdData::Insertion> insertions;
    std::u32string all;
    for (const auto& text : texts) {
      const WideString one(text.second);
      insertions.push_back({text.first, one.CharCount()});
      all += one.GetChars();
    }
    return Run(Cmds()->InsertTextsCmd(std::move(insertions), WideString(all)));
  }
  ErrorCode Delete(TextIndex at, int32 length) { return Run(Cmds()->DeleteCmd(at, length)); }
  ErrorCode Replace(TextIndex at, int32 length, const char* text) {
    return Run(Cmds()->ReplaceCmd(at, length, boost::make_shared<WideString>(text)));
  }
};
