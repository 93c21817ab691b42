/*
 * Checks three view settings (label option, show formulas and live updates) that the document's
 * workspace and the application's workspace each hold, along with the commands that change them. A
 * test writes a setting directly or runs a command whose own data interface carries the new value
 * and whose item list names the target, then reads the setting back from the workspace. Tests that
 * write to the application workspace make an AppSettingsGuard before their first write. SetUp also
 * registers command bosses that have an implementation but no data interface, so the paths for a
 * missing argument can be reached.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/commands/ErrorUtils.h"
#include "host/db/DataBase.h"
#include "host/object/ClassRegistry.h"
#include "host/services/Preferences.h"
#include "tests/document/ZelcorDocumentTestSupport.h"

namespace {

using zelcortest::AppSettingsGuard;
using zelcortest::DocumentFixture;
using zelcortest::LogCapture;

// Command bosses without their argument, to see the commands refuse.
constexpr ClassID kBareLabelOptionCmdBoss(0x7F6101);
constexpr ClassID kBareShowFormulasCmdBoss(0x7F6102);
constexpr ClassID kBareLiveUpdatesCmdBoss(0x7F6103);

// SetUp runs before each test while the registry is one shared instance, so later calls must do
// nothing. The label option boss stands for all three in that check, which holds only as long as
// they are all defined in this one pass.
void DefineBareCommands() {
  ClassRegistry& classes = ClassRegistry::Instance();
  if (classes.IsDefined(kBareLabelOptionCmdBoss)) return;
  const std::pair<ClassID, ImplementationID> bare[] = {
      {kBareLabelOptionCmdBoss, kZelcorChangeAdornmentOptionCmdImpl},
      {kBareShowFormulasCmdBoss, kZelcorShowFormulasCmdImpl},
      {kBareLiveUpdatesCmdBoss, kZelcorEnableLiveUpdatesCmdImpl},
  };
  // Each boss gets ICommand and nothing more. A query for IID_IBOOLDATA or IID_IZELCORLABELOPTIONS
  // on it therefore gives null, which is what the missing argument cases depend on.
  for (const auto& command : bare) {
    classes.DefineClass(command.first, "kTestBareCmdBoss");
    classes.AddInterface(command.first, IID_ICOMMAND, command.second);
  }
}

class ZelcorViewSettingsTest : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    DefineBareCommands();
  }

  // The new value travels in the command's IID_IZELCORLABELOPTIONS, the same interface ID under
  // which a workspace stores the setting. The boolean commands take theirs from the general
  // IID_IBOOLDATA instead. Value and item list both have to be in place before ProcessCommand.
  ErrorCode SetLabelOption(const UIDList& items, int32 value) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZelcorChangeAdornmentOptionCmdBoss));
    InterfacePtr<IIntData> data(command, IID_IZELCORLABELOPTIONS);
    data->Set(value);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
  }
  ErrorCode SetLiveUpdates(const UIDList& items, bool16 value) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZelcorEnableLiveUpdatesCmdBoss));
    InterfacePtr<IBoolData> data(command, IID_IBOOLDATA);
    data->Set(value);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
  }
  // Gives -1 when the object lacks the setting, so a missing interface fails a comparison with 0
  // instead of passing for a stored 0.
  int32 LabelOption(const UIDRef& where) const {
    InterfacePtr<IIntData> value(where, IID_IZELCORLABELOPTIONS);
    return value ? value->Get() : -1;
  }
  // The -1 for a missing interface differs from kFalse and kTrue, so a check against kFalse also
  // proves that the setting exists.
  int32 Bool(const UIDRef& where, PMIID setting) const {
    InterfacePtr<IBoolData> value(where, setting);
    return value ? value->Get() : -1;
  }
};

TEST_F(ZelcorViewSettingsTest, BothWorkspacesCarryThreeIndependentStoredSettings) {
  AppSettingsGuard guard;
  for (const UIDRef& where : {workspace, AppWorkspace()}) {
    InterfacePtr<IIntData> label(where, IID_IZELCORLABELOPTIONS);
    InterfacePtr<IBoolData> show(where, IID_IZELCORSHOWFORMULAS);
    InterfacePtr<IBoolData> live(where, IID_IZELCORLIVEUPDATES);
    ASSERT_TRUE(label && show && live);
    // The two booleans must not share one stored value.
    show->Set(kFalse);
    // With one shared value this write would turn show to kTrue as well, and the next check would
    // fail.
    live->Set(kTrue);
    EXPECT_EQ(show->Get(), kFalse);
    EXPECT_EQ(live->Get(), kTrue);
  }
  // Live updates still holds kTrue from the loop, so the document is saved with 3, kTrue and
  // kTrue.
  InterfacePtr<IIntData>(workspace, IID_IZELCORLABELOPTIONS)->Set(3);
  InterfacePtr<IBoolData>(workspace, IID_IZELCORSHOWFORMULAS)->Set(kTrue);

  std::string error;
  std::unique_ptr<DataBase> copy = DataBase::OpenFromBytes(static_cast<DataBase*>(db)->SaveToBytes(), &error);
  ASSERT_TRUE(copy) << error;
  // The workspace is found in the copy by its old UID paired with the new database. The reference
  // is of use only while copy is alive.
  const UIDRef reopened(copy.get(), workspace.GetUID());
  EXPECT_EQ(LabelOption(reopened), 3);
  EXPECT_EQ(Bool(reopened, IID_IZELCORSHOWFORMULAS), kTrue);
  EXPECT_EQ(Bool(reopened, IID_IZELCORLIVEUPDATES), kTrue);
}

TEST_F(ZelcorViewSettingsTest, PreferencesOfAnObjectAreItsDocumentsAndOtherwiseTheApplications) {
  AppSettingsGuard guard;
  // Opposite values in the two workspaces let the result alone tell which of them answered.
  InterfacePtr<IBoolData>(workspace, IID_IZELCORLIVEUPDATES)->Set(kTrue);
  InterfacePtr<IBoolData>(AppWorkspace(), IID_IZELCORLIVEUPDATES)->Set(kFalse);

  InterfacePtr<ITextModel> model = Model();
  InterfacePtr<IBoolData> ofStory(static_cast<IBoolData*>(QueryPreferences(IID_IZELCORLIVEUPDATES, model)));
  ASSERT_TRUE(ofStory);
  EXPECT_EQ(ofStory->Get(), kTrue);
  InterfacePtr<IBoolData> ofNothing(static_cast<IBoolData*>(QueryPreferences(IID_IZELCORLIVEUPDATES, nullptr)));
  ASSERT_TRUE(ofNothing);
  EXPECT_EQ(ofNothing->Get(), kFalse);
  EXPECT_EQ(QueryPreferences(IID_ITEXTMODEL, model), nullptr) << "a workspace has no text model";
}

TEST_F(ZelcorViewSettingsTest, LabelOptionChangesOnlyTheFirstItem) {
  AppSettingsGuard guard;
  // Starts from 0 so that the 2 sent to the document would be noticed if it reached the
  // application too.
  InterfacePtr<IIntData>(AppWorkspace(), IID_IZELCORLABELOPTIONS)->Set(0);
  // The second item has no label option at all: only the first is looked at.
  UIDList items(workspace);
  items.Append(story);
  ASSERT_EQ(SetLabelOption(items, 2), kSuccess);
  EXPECT_EQ(LabelOption(workspace), 2);
  EXPECT_EQ(LabelOption(AppWorkspace()), 0);

  ASSERT_EQ(SetLabelOption(UIDList(AppWorkspace()), 1), kSuccess);
  EXPECT_EQ(LabelOption(AppWorkspace()), 1);
  EXPECT_EQ(LabelOption(workspace), 2);

  // Setting the same value again still succeeds.
  EXPECT_EQ(SetLabelOption(UIDList(workspace), 2), kSuccess);

  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZelcorChangeAdornmentOptionCmdBoss));
  EXPECT_EQ(command->GetName().GetUTF8String(), "zq14f6kZelcorLabelOptionsCmdKey");
}

TEST_F(ZelcorViewSettingsTest, LiveUpdatesSwitchesTheOneWorkspaceItNames) {
  AppSettingsGuard guard;
  InterfacePtr<IBoolData>(AppWorkspace(), IID_IZELCORLIVEUPDATES)->Set(kFalse);
  ASSERT_EQ(SetLiveUpdates(UIDList(workspace), kTrue), kSuccess);
  EXPECT_EQ(Bool(workspace, IID_IZELCORLIVEUPDATES), kTrue);
  EXPECT_EQ(Bool(AppWorkspace(), IID_IZELCORLIVEUPDATES), kFalse);
  // Nothing in this test writes show formulas, so the check relies on the fixture's workspace
  // starting with it off.
  EXPECT_EQ(Bool(workspace, IID_IZELCORSHOWFORMULAS), kFalse) << "show formulas is a value of its own";
  ASSERT_EQ(SetLiveUpdates(UIDList(workspace), kTrue), kSuccess) << "the same value again";
  ASSERT_EQ(SetLiveUpdates(UIDList(workspace), kFalse), kSuccess);
  EXPECT_EQ(Bool(workspace, IID_IZELCORLIVEUPDATES), kFalse);
  ASSERT_EQ(SetLiveUpdates(UIDList(AppWorkspace()), kTrue), kSuccess);
  EXPECT_EQ(Bool(AppWorkspace(), IID_IZELCORLIVEUPDATES), kTrue);
  EXPECT_EQ(Bool(workspace, IID_IZELCORLIVEUPDATES), kFalse);
}

TEST_F(ZelcorViewSettingsTest, CommandsChooseTheirNameFromTheirArgument) {
  struct Case {
    const char* name;
    ClassID command;
    bool16 value;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"live updates on", kZelcorEnableLiveUpdatesCmdBoss, kTrue, "zq14f6kZelcorEnableLiveUpdatesCmdKey"},
      {"live updates off", kZelcorEnableLiveUpdatesCmdBoss, kFalse, "zq14f6kZelcorDisableLiveUpdatesCmdKey"},
      {"show formulas", kZelcorShowFormulasCmdBoss, kTrue, "zq14f6kZelcorShowFormulasCmdKey"},
      {"hide formulas", kZelcorShowFormulasCmdBoss, kFalse, "zq14f6kZelcorHideFormulasCmdKey"},
  };
  // The commands are never processed and get no item list: the name has to follow from the boolean
  // set just before it is asked for.
  for (const Case& c : cases) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(c.command));
    ASSERT_TRUE(command) << c.name;
    InterfacePtr<IBoolData>(command, IID_IBOOLDATA)->Set(c.value);
    EXPECT_EQ(command->GetName().GetUTF8String(), c.expected) << c.name;
  }
  // With no argument to choose by, the name stays empty and the failed check is logged. One
  // capture serves both commands because their log lines differ.
  LogCapture log;
  for (ClassID bare : {kBareShowFormulasCmdBoss, kBareLiveUpdatesCmdBoss}) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(bare));
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->GetName().IsEmpty());
  }
  EXPECT_TRUE(log.Has("liveUpdatesData == nil"));
  EXPECT_TRUE(log.Has("showFormulasData == nil"));
}

// Every refusal ends with error 1, a log line naming the failed check and no change.
TEST_F(ZelcorViewSettingsTest, CommandsRefuseBadItemsAndMissingArguments) {
  // The settings start at 0 and kFalse while the commands below carry 5 or kTrue, so a command
  // that wrote before refusing would be noticed.
  InterfacePtr<IIntData>(workspace, IID_IZELCORLABELOPTIONS)->Set(0);
  InterfacePtr<IBoolData>(workspace, IID_IZELCORSHOWFORMULAS)->Set(kFalse);
  InterfacePtr<IBoolData>(workspace, IID_IZELCORLIVEUPDATES)->Set(kFalse);
  // The same valid workspace twice, so that only the count can be the reason for the refusal.
  UIDList two(workspace);
  two.Append(workspace.GetUID());
  struct Case {
    const char* name;
    ClassID command;
    bool hasItems;
    UIDList items;
    std::string logged;
  };
  // UIDList(db) names a database but no items. In the rows without an item list it only fills the
  // field, since hasItems keeps it from being set. The story is a real object without these
  // settings, which takes its rows past the count check to the check on the setting itself.
  const std::vector<Case> cases = {
      {"label option, no item list", kZelcorChangeAdornmentOptionCmdBoss, false, UIDList(db), "itemList == nil"},
      {"label option, empty item list", kZelcorChangeAdornmentOptionCmdBoss, true, UIDList(db),
       "itemList->Length() >= 1"},
      {"label option, no argument", kBareLabelOptionCmdBoss, true, UIDList(workspace), "labelOptionsData == nil"},
      {"label option, item without the setting", kZelcorChangeAdornmentOptionCmdBoss, true, UIDList(UIDRef(db, story)),
       "labelOptions == nil"},
      {"live updates, no item list", kZelcorEnableLiveUpdatesCmdBoss, false, UIDList(db), "itemList == nil"},
      {"live updates, two items", kZelcorEnableLiveUpdatesCmdBoss, true, two, "itemList->Length() == 1"},
      {"live updates, empty item list", kZelcorEnableLiveUpdatesCmdBoss, true, UIDList(db), "itemList->Length() == 1"},
      {"live updates, no argument", kBareLiveUpdatesCmdBoss, true, UIDList(workspace), "liveUpdatesData == nil"},
      {"live updates, item without the setting", kZelcorEnableLiveUpdatesCmdBoss, true, UIDList(UIDRef(db, story)),
       "liveUpdates == nil"},
      {"show formulas, no item list", kZelcorShowFormulasCmdBoss, false, UIDList(db), "itemList == nil"},
      {"show formulas, two items", kZelcorShowFormulasCmdBoss, true, two, "itemList->Length() == 1"},
      {"show formulas, no argument", kBareShowFormulasCmdBoss, true, UIDList(workspace), "showFormulasData == nil"},
      {"show formulas, item without the setting", kZelcorShowFormulasCmdBoss, true, UIDList(UIDRef(db, story)),
       "showFormulas == nil"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(c.command));
    ASSERT_TRUE(command) << c.name;
    // The bare bosses have neither data interface, so each argument is set only where the command
    // has a place for it.
    InterfacePtr<IIntData> label(command, IID_IZELCORLABELOPTIONS);
    if (label) label->Set(5);
    InterfacePtr<IBoolData> flag(command, IID_IBOOLDATA);
    if (flag) flag->Set(kTrue);
    if (c.hasItems) command->SetItemList(c.items);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure) << c.name;
    EXPECT_TRUE(log.Has(c.logged)) << c.name << ": " << log.Text();
    EXPECT_EQ(LabelOption(workspace), 0) << c.name;
    EXPECT_EQ(Bool(workspace, IID_IZELCORSHOWFORMULAS), kFalse) << c.name;
    EXPECT_EQ(Bool(workspace, IID_IZELCORLIVEUPDATES), kFalse) << c.name;
  }
}

}  // namespace
