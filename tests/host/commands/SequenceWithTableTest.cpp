// A sequence that makes a table and edits it is one undo step, whatever the first command targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../text/TextTestSupport.h"
#include "host/db/DataBase.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableIDs.h"
#include "host/text/ITextStoryThread.h"

namespace {

struct TableStory : StoryFixture {
  std::vector<uint8> Bytes() const { return static_cast<DataBase*>(db)->SaveToBytes(); }
  // Untargeted, the command names its database only through the story reference in its data, so a
  // sequence cannot learn it from the command's target. Returns kInvalidUID on failure, otherwise
  // the first entry of the item list.
  UID NewTable(bool targeted) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
    data->Set(UIDRef(db, story), 1, 2, 2);
    if (targeted) command->SetTargetDataBase(db);
    if (CmdUtils::ProcessCommand(command) != kSuccess) return kInvalidUID;
    return command->GetItemList()->At(0);
  }
  // Asks the cell's thread for its current start. Callers look it up again before each insertion,
  // since text added earlier in the story can move the cells behind it.
  TextIndex Start(UID table, int32 r, int32 c) const {
    InterfacePtr<ITableModel> model(db, table, IID_ITABLEMODEL);
    InterfacePtr<ITextStoryThread> thread(db, model->GetCellContentUID(GridAddress(r, c)), IID_ITEXTSTORYTHREAD);
    return thread->GetTextStart();
  }
};

TEST(SequenceWithTableTest, ANewTableAndItsEditsAreOneStepThatUndoesToTheBytesBefore) {
  struct Case {
    const char* name;
    bool targeted;  // the new-table command names its database before it runs
    bool named;
  };
  const Case cases[] = {{"untargeted", false, false}, {"targeted", true, false}, {"untargeted, named", false, true}};
  for (const Case& c : cases) {
    TableStory t;
    ASSERT_EQ(t.Insert(0, "ab"), kSuccess) << c.name;
    // The setup text has left a step of its own, so the test counts relative to this number.
    const int32 steps = t.db->GetUndoStepCount();
    const std::vector<uint8> before = t.Bytes();
    {
      const PMString name("Make a table");
      // A null name leaves the sequence unnamed, which is why the undo name is checked only in the
      // named case.
      CmdUtils::SequenceContext sequence(c.named ? &name : nullptr);
      // The table command is the first in the sequence, so in the untargeted cases the sequence
      // has not met this database before.
      const UID table = t.NewTable(c.targeted);
      ASSERT_NE(table, kInvalidUID) << c.name;
      EXPECT_EQ(t.Insert(t.Start(table, 0, 0), "=A2"), kSuccess) << c.name;
      EXPECT_EQ(t.Insert(t.Start(table, 1, 1), "7"), kSuccess) << c.name;
    }
    const std::vector<uint8> after = t.Bytes();
    EXPECT_EQ(t.db->GetUndoStepCount(), steps + 1) << c.name;
    if (c.named) {
      EXPECT_EQ(t.db->GetUndoName(), "Make a table") << c.name;
    }
    ASSERT_EQ(CmdUtils::UndoCommand(t.db), kSuccess) << c.name;
    EXPECT_EQ(t.Bytes(), before) << c.name;
    // The text is read through the model as well as through the saved bytes, so live state that no
    // longer matches the saved state would show.
    EXPECT_EQ(t.Text(), "ab|") << c.name;
    ASSERT_EQ(CmdUtils::RedoCommand(t.db), kSuccess) << c.name;
    EXPECT_EQ(t.Bytes(), after) << c.name;
  }
}

// Changes of a database the sequence had not joined yet are rolled back with the rest when it fails.
TEST(SequenceWithTableTest, AFailedSequenceTakesBackATableMadeByAnUntargetedCommand) {
  for (const bool targeted : {false, true}) {
    TableStory t;
    ASSERT_EQ(t.Insert(0, "ab"), kSuccess);
    const int32 steps = t.db->GetUndoStepCount();
    const std::vector<uint8> before = t.Bytes();
    {
      CmdUtils::SequenceContext sequence;
      const UID table = t.NewTable(targeted);
      ASSERT_NE(table, kInvalidUID);
      EXPECT_EQ(t.Insert(t.Start(table, 1, 0), "x"), kSuccess);
      // Set last, after every command has succeeded, so that the sequence closes as failed.
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
    // The code outlives the sequence and would otherwise still be set when the next round begins.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(t.Bytes(), before) << targeted;
    EXPECT_EQ(t.Text(), "ab|") << targeted;
    // Only the step of the setup text remains. The failed sequence adds none.
    EXPECT_EQ(t.db->GetUndoStepCount(), steps) << targeted;
  }
}

// Alone, the untargeted command is an undo step of its own still.
TEST(SequenceWithTableTest, AnUntargetedCommandAloneIsOneStep) {
  TableStory t;
  ASSERT_EQ(t.Insert(0, "ab"), kSuccess);
  // Taken after the setup text, so a single undo must remove the table and leave that text in
  // place.
  const std::vector<uint8> before = t.Bytes();
  ASSERT_NE(t.NewTable(false), kInvalidUID);
  const std::vector<uint8> after = t.Bytes();
  ASSERT_EQ(CmdUtils::UndoCommand(t.db), kSuccess);
  EXPECT_EQ(t.Bytes(), before);
  ASSERT_EQ(CmdUtils::RedoCommand(t.db), kSuccess);
  EXPECT_EQ(t.Bytes(), after);
}

}  // namespace
