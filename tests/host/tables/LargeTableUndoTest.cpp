// Undo, redo and rollback on stories with many threads, where each edit is recorded as the change it
// made: whatever a step touched, taking it back must give the document's bytes before it.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../text/TextTestSupport.h"
#include "host/commands/CommandIDs.h"
#include "host/db/DataBase.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableIDs.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextModel.h"

namespace {

// A story "ab" with a rows by cols table between the letters, each cell filled by its own command.
struct BigTable : StoryFixture {
  // The table the helpers below act on; a test may point it to another table and use the same
  // helpers.
  UID table;
  int32 rows, cols;
  BigTable(int32 r, int32 c) : rows(r), cols(c) {
    // The text comes first because the table's anchor goes in at index 1, between the two letters.
    Insert(0, "ab");
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
    data->Set(UIDRef(db, story), 1, rows, cols);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    table = command->GetItemList()->At(0);
    // Cell (60, 3) gets "60.3", so later checks can tell from the text which original cell they
    // are looking at.
    for (int32 i = 0; i < rows; ++i) {
      for (int32 j = 0; j < cols; ++j)
        EXPECT_EQ(Insert(Start(i, j), (std::to_string(i) + "." + std::to_string(j)).c_str()), kSuccess);
    }
  }
  InterfacePtr<ITableModel> Table() const { return InterfacePtr<ITableModel>(db, table, IID_ITABLEMODEL); }
  InterfacePtr<ITextStoryThread> Thread(int32 r, int32 c) const {
    // Looked up by address at each call, so after rows move the same address gives the cell that
    // stands there now.
    return InterfacePtr<ITextStoryThread>(db, Table()->GetCellContentUID(GridAddress(r, c)), IID_ITEXTSTORYTHREAD);
  }
  TextIndex Start(int32 r, int32 c) const { return Thread(r, c)->GetTextStart(); }
  std::string Cell(int32 r, int32 c) const {
    InterfacePtr<ITextStoryThread> thread = Thread(r, c);
    // GetTextEnd is the index of the thread's terminator, so the difference leaves the terminator
    // out.
    return Model()->GetText(thread->GetTextStart(), thread->GetTextEnd() - thread->GetTextStart()).GetUTF8String();
  }
  // Also serves the column command, for which start and count mean columns: start 1 and count 2
  // with kDeleteColumnsCmdBoss takes columns 1 and 2.
  ErrorCode Rows(ClassID commandClass, int32 start, int32 count) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<IRowColumnRangeData> range(command, IID_IROWCOLUMNRANGEDATA);
    range->Set(RowRange(start, count));
    command->SetItemList(UIDList(UIDRef(db, table)));
    return CmdUtils::ProcessCommand(command);
  }
  // The area's bottom and right lie outside it: GridArea(10, 1, 13, 4) covers rows 10 to 12 and
  // columns 1 to 3.
  ErrorCode Area(ClassID commandClass, const GridArea& area) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<IGridAreaData> data(command, IID_IGRIDAREADATA);
    data->Set(area);
    command->SetItemList(UIDList(UIDRef(db, table)));
    return CmdUtils::ProcessCommand(command);
  }
  // Source and target are the same table, so the copied area and its destination can overlap.
  ErrorCode CopyPaste(const GridArea& area, const GridAddress& target) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCopyPasteCellsCmdBoss));
    InterfacePtr<ITableCopyPasteData> data(command, IID_ITABLECOPYPASTEDATA);
    data->Set(UIDRef(db, table), area, UIDRef(db, table), target, 0x1F);
    command->SetItemList(UIDList(UIDRef(db, table)));
    return CmdUtils::ProcessCommand(command);
  }
  ErrorCode ApplyValue(TextIndex start, int32 length, int32 value) {
    InterfacePtr<ITextAttrInt32> attribute(
        static_cast<ITextAttrInt32*>(CreateObject(kTextAttrInt32Boss, IID_ITEXTATTRINT32)));
    attribute->Set(value);
    auto list = boost::make_shared<AttributeBossList>();
    list->ApplyAttribute(InterfacePtr<IPMUnknown>(attribute, IID_IPMPERSIST));
    return Run(Cmds()->ApplyCmd(start, length, list, kParaAttrStrandBoss));
  }
  ErrorCode DeleteTable() {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteTableCmdBoss));
    command->SetItemList(UIDList(UIDRef(db, table)));
    return CmdUtils::ProcessCommand(command);
  }
};

// 120 rows of 6 columns make 720 cell threads beside the primary text.
constexpr int32 kRows = 120;
constexpr int32 kCols = 6;

// One undo step each: undo gives the bytes before it, redo the bytes after it, and the bytes after it
// open as a document that saves the same again.
TEST(LargeTableUndoTest, EachStepUndoesAndRedoesToTheSameBytes) {
  struct Case {
    const char* name;
    // Receives a freshly built table and must produce a single undo step; several commands
    // therefore need a SequenceContext around them.
    std::function<ErrorCode(BigTable&)> step;
  };
  const std::vector<Case> cases = {
      {"insert into a middle cell", [](BigTable& t) { return t.Insert(t.Start(60, 3) + 1, "xyz"); }},
      {"replace a cell's text", [](BigTable& t) { return t.Replace(t.Start(60, 3), 4, "=A1+B2"); }},
      {"delete in the last cell", [](BigTable& t) { return t.Delete(t.Start(kRows - 1, kCols - 1), 2); }},
      {"empty the first cell", [](BigTable& t) { return t.Delete(t.Start(0, 0), 3); }},
      {"attributes over part of a cell", [](BigTable& t) { return t.ApplyValue(t.Start(7, 2) + 1, 2, 9); }},
      {"text before the table", [](BigTable& t) { return t.Insert(0, "intro "); }},
      {"rows inserted in the middle", [](BigTable& t) { return t.Rows(kInsertRowsCmdBoss, 50, 3); }},
      {"rows deleted in the middle", [](BigTable& t) { return t.Rows(kDeleteRowsCmdBoss, 40, 5); }},
      {"columns deleted", [](BigTable& t) { return t.Rows(kDeleteColumnsCmdBoss, 1, 2); }},
      {"cells merged", [](BigTable& t) { return t.Area(kMergeCellsCmdBoss, GridArea(10, 1, 13, 4)); }},
      {"an overlapping copy", [](BigTable& t) { return t.CopyPaste(GridArea(0, 0, 30, 3), GridAddress(5, 2)); }},
      {"the table deleted", [](BigTable& t) { return t.DeleteTable(); }},
      {"the table duplicated",
       [](BigTable& t) {
         CmdUtils::SequenceContext sequence;
         t.Area(kMergeCellsCmdBoss, GridArea(4, 4, 6, 6));
         InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDuplicateTableCmdBoss));
         command->SetItemList(UIDList(UIDRef(t.db, t.table)));
         return CmdUtils::ProcessCommand(command);
       }},
      {"merges around a row deletion in one sequence",
       [](BigTable& t) {
         CmdUtils::SequenceContext sequence;
         t.Area(kMergeCellsCmdBoss, GridArea(20, 0, 24, 2));
         // Rows 21 and 22 lie inside the cell merged over rows 20 to 23, so the deletion shrinks
         // it from 4 rows to 2.
         t.Rows(kDeleteRowsCmdBoss, 21, 2);
         // Addresses count after the deletion: rows 30 and 31 are the original 32 and 33.
         return t.Area(kMergeCellsCmdBoss, GridArea(30, 3, 32, 6));
       }},
      {"a sequence of many kinds",
       [](BigTable& t) {
         CmdUtils::SequenceContext sequence;
         t.Replace(t.Start(3, 3), 3, "one");
         t.Insert(t.Start(3, 3), "two ");
         // Takes out rows 2 and 3, and with them the text just written into (3, 3), so undo must
         // bring back a thread that was edited and then removed in the same sequence.
         t.Rows(kDeleteRowsCmdBoss, 2, 2);
         // Row 2 is the original row 4 now, so the 3 characters are the whole of "4.3".
         t.ApplyValue(t.Start(2, 3), 3, 4);
         t.Rows(kInsertRowsCmdBoss, 0, 1);
         t.Insert(t.Start(0, 0), "new");
         // 120 - 2 + 1 leaves 119 rows, so 118 is the last; it holds the original "119.0", whose
         // first character is replaced, giving "last19.0".
         return t.Replace(t.Start(kRows - 2, 0), 1, "last");  // one row fewer now
       }},
  };
  for (const Case& c : cases) {
    BigTable t(kRows, kCols);
    const std::vector<uint8> before = t.db->SaveToBytes();
    // Building the table runs many commands, so the check below counts from here rather than from
    // 0.
    const int32 steps = t.db->GetUndoStepCount();
    ASSERT_EQ(c.step(t), kSuccess) << c.name;
    EXPECT_EQ(t.db->GetUndoStepCount(), steps + 1) << c.name;
    const std::vector<uint8> after = t.db->SaveToBytes();
    // Without this, a step that changed nothing would pass the undo comparison unnoticed.
    EXPECT_NE(after, before) << c.name;
    EXPECT_EQ(CmdUtils::UndoCommand(t.db), kSuccess) << c.name;
    EXPECT_EQ(t.db->SaveToBytes(), before) << c.name;
    EXPECT_EQ(CmdUtils::RedoCommand(t.db), kSuccess) << c.name;
    EXPECT_EQ(t.db->SaveToBytes(), after) << c.name;
    std::string error;
    std::unique_ptr<DataBase> opened = DataBase::OpenFromBytes(after, &error);
    ASSERT_TRUE(opened) << c.name << ": " << error;
    // Saving the reopened document must give the same bytes, which shows that nothing was lost or
    // reordered on the way in.
    EXPECT_EQ(opened->SaveToBytes(), after) << c.name;
  }
}

// Undoing every step back to the empty table, then redoing them all, walks through the same bytes.
TEST(LargeTableUndoTest, AllStepsBackAndForth) {
  BigTable t(40, kCols);
  // states[0] is the document before the edits and states[i] the one after edit i.
  std::vector<std::vector<uint8>> states{t.db->SaveToBytes()};
  // The edit is the argument, so it has run before the bytes are taken. A failed ASSERT leaves
  // only the lambda, without adding a state.
  auto record = [&](ErrorCode result) {
    ASSERT_EQ(result, kSuccess);
    states.push_back(t.db->SaveToBytes());
  };
  // Rows 10 to 19 go, so the original row 20 becomes row 10 and 30 rows remain.
  record(t.Rows(kDeleteRowsCmdBoss, 10, 10));
  record(t.Replace(t.Start(10, 0), 4, "after the gap"));
  record(t.Rows(kInsertRowsCmdBoss, 5, 2));
  record(t.Area(kMergeCellsCmdBoss, GridArea(0, 0, 2, 2)));
  // Copies a block of 5 rows by 4 columns to rows 0 to 4, columns 2 to 5, right beside the cell
  // merged before.
  record(t.CopyPaste(GridArea(20, 0, 25, 4), GridAddress(0, 2)));
  record(t.Insert(t.Start(29, 5), "end"));
  // Runs down to 1 and compares with i - 1; as the index is unsigned, stopping there also avoids
  // wrapping below 0.
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_EQ(CmdUtils::UndoCommand(t.db), kSuccess);
    EXPECT_EQ(t.db->SaveToBytes(), states[i - 1]) << "undo to state " << i - 1;
  }
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_EQ(CmdUtils::RedoCommand(t.db), kSuccess);
    EXPECT_EQ(t.db->SaveToBytes(), states[i]) << "redo to state " << i;
  }
  EXPECT_EQ(t.Cell(12, 0), "after the gap") << "row 20 moved up to 10, then down to 12";
}

TEST(LargeTableUndoTest, FailedSequencesRollBackAndNestedOnesOnlyTheirPart) {
  BigTable t(60, kCols);
  const std::vector<uint8> before = t.db->SaveToBytes();
  {
    CmdUtils::SequenceContext sequence;
    t.Replace(t.Start(30, 1), 4, "gone");
    t.Rows(kDeleteRowsCmdBoss, 10, 20);
    t.Insert(t.Start(12, 2), "also gone");
    // The sequence looks at the global error code when it closes, so setting it here makes all
    // three edits roll back.
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  // The code is global and outlives the sequence; left on failure it would spoil the next one too.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(t.db->SaveToBytes(), before) << "the whole failed sequence is taken back";

  {
    CmdUtils::SequenceContext outer;
    t.Replace(t.Start(1, 1), 3, "kept");
    {
      CmdUtils::SequenceContext inner;
      // Replaces the 4 characters of "kept", so the inner rollback must return to the outer
      // sequence's text and not to the original "1.1".
      t.Replace(t.Start(1, 1), 4, "dropped");
      t.Rows(kDeleteRowsCmdBoss, 0, 1);
      t.Rows(kInsertRowsCmdBoss, 20, 4);
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
    // Cleared while outer is still open, so that outer ends as a success and keeps its own edits.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Row 59 is the last row again only because the inner row changes were taken back.
    t.Insert(t.Start(59, 5), "!");
  }
  EXPECT_EQ(t.Cell(1, 1), "kept");
  EXPECT_EQ(t.Cell(59, 5), "!59.5");
  EXPECT_EQ(t.Table()->GetTotalRows().count, 60);
  const std::vector<uint8> after = t.db->SaveToBytes();
  EXPECT_EQ(CmdUtils::UndoCommand(t.db), kSuccess);
  EXPECT_EQ(t.db->SaveToBytes(), before);
  EXPECT_EQ(CmdUtils::RedoCommand(t.db), kSuccess);
  EXPECT_EQ(t.db->SaveToBytes(), after);
}

// A snapshot of the whole story between recorded changes (as PreDirty takes one) reads the story anew;
// the changes recorded before it must still find their threads, also ones taken out since.
TEST(LargeTableUndoTest, ChangesRecordedAroundASnapshotOfTheStoryUndo) {
  BigTable t(30, 3);
  const std::vector<uint8> before = t.db->SaveToBytes();
  t.db->BeginTransaction("mixed");
  t.Rows(kDeleteRowsCmdBoss, 5, 4);
  t.Replace(t.Start(2, 2), 3, "before the snapshot");
  // Rows 5 to 8 are already out of the story here, so undo has to put back threads the snapshot
  // does not contain.
  t.Model()->PreDirty();
  t.Rows(kDeleteRowsCmdBoss, 0, 2);
  t.Insert(t.Start(0, 0), "after ");
  t.Rows(kInsertRowsCmdBoss, 3, 2);
  t.db->EndTransaction();
  const std::vector<uint8> after = t.db->SaveToBytes();
  // Rows 0 and 1 were deleted, so the original row 2 stands on top when "after " is inserted.
  EXPECT_EQ(t.Cell(0, 0), "after 2.0");
  EXPECT_EQ(CmdUtils::UndoCommand(t.db), kSuccess);
  EXPECT_EQ(t.db->SaveToBytes(), before);
  EXPECT_EQ(t.Cell(6, 1), "6.1");
  EXPECT_EQ(CmdUtils::RedoCommand(t.db), kSuccess);
  EXPECT_EQ(t.db->SaveToBytes(), after);
}

// Lookups by index and by thread agree across a story whose threads were taken out and put back.
TEST(LargeTableUndoTest, ThreadsAreFoundByIndexAfterRemovalsAndUndo) {
  BigTable t(50, 4);
  ASSERT_EQ(t.Rows(kDeleteRowsCmdBoss, 10, 15), kSuccess);
  ASSERT_EQ(t.Rows(kInsertRowsCmdBoss, 3, 2), kSuccess);
  ASSERT_EQ(CmdUtils::UndoCommand(t.db), kSuccess);
  ASSERT_EQ(CmdUtils::UndoCommand(t.db), kSuccess);
  // After two undos and one redo just the deletion is in force: 50 - 15 = 35 rows, without the 2
  // inserted ones.
  ASSERT_EQ(CmdUtils::RedoCommand(t.db), kSuccess);
  InterfacePtr<ITextModel> model = t.Model();
  TextIndex expected = 4;  // "a", the anchor, "b" and the primary terminator
  for (int32 r = 0; r < 35; ++r) {
    for (int32 c = 0; c < 4; ++c) {
      InterfacePtr<ITextStoryThread> thread = t.Thread(r, c);
      ASSERT_EQ(thread->GetTextStart(), expected) << r << "," << c;
      // Asks at the terminator, the last index that still belongs to the thread, where an answer
      // off by one would give the next cell.
      InterfacePtr<ITextStoryThread> found(model->QueryStoryThread(thread->GetTextEnd()));
      EXPECT_EQ(::GetUID(found), ::GetUID(thread)) << r << "," << c;
      // The next thread starts right after the terminator: "0.0" takes indexes 4 to 6, its
      // terminator 7, and the next cell starts at 8.
      expected = thread->GetTextEnd() + 1;
    }
  }
  EXPECT_EQ(expected, model->TotalLength());
  EXPECT_EQ(model->GetText(expected - 5, 0x7FFFFFFF).GetUTF8String(), "49.3\r") << "clipped to the story";
  // Indexes -3 to 1 are asked for, and only 0 and 1 exist: the letter and the table's anchor
  // character.
  EXPECT_EQ(model->GetText(-3, 5).GetUTF8String(), "a\x16") << "clipped at the start";
  EXPECT_EQ(t.Cell(9, 3), "9.3");
  EXPECT_EQ(t.Cell(10, 3), "25.3") << "the rows after the deleted ones move up";
  // Four characters of "9.3" with its terminator, then five of "25.0" with its own, show that the
  // two rows now touch.
  EXPECT_EQ(model->GetText(t.Start(10, 0) - 4, 9).GetUTF8String(), "9.3\r25.0\r");
}

// Cell threads held across changes that take threads out, put them back and read the story anew must
// still find their own text, wherever their threads went in the story.
TEST(LargeTableUndoTest, HeldCellThreadsFindTheirTextAfterTheStoryChanged) {
  BigTable t(30, 3);
  // Taken once before the changes and not refreshed, so a thread object must work out its new
  // position itself.
  struct Held {
    UID cell;
    InterfacePtr<ITextStoryThread> thread;
    std::string text;
  };
  std::vector<Held> held;
  for (int32 r = 0; r < 30; ++r) {
    for (int32 c = 0; c < 3; ++c) {
      InterfacePtr<ITextStoryThread> thread = t.Thread(r, c);
      held.push_back(Held{::GetUID(thread), thread, t.Cell(r, c)});
    }
  }
  // Puts a row deletion and PreDirty in front of the given change, all in one transaction, so that
  // a single undo takes back both sides of the snapshot.
  auto snapshot = [&](const std::function<void()>& change) {
    t.db->BeginTransaction("around a snapshot");
    t.Rows(kDeleteRowsCmdBoss, 20, 3);
    t.Model()->PreDirty();
    change();
    t.db->EndTransaction();
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"as made", [] {}},
      {"rows deleted", [&] { t.Rows(kDeleteRowsCmdBoss, 5, 4); }},
      {"the deletion undone", [&] { CmdUtils::UndoCommand(t.db); }},
      {"rows deleted around a snapshot", [&] { snapshot([&] { t.Rows(kDeleteRowsCmdBoss, 2, 2); }); }},
      {"that undone", [&] { CmdUtils::UndoCommand(t.db); }},
      {"and redone", [&] { CmdUtils::RedoCommand(t.db); }},
      {"undone again", [&] { CmdUtils::UndoCommand(t.db); }},
      {"text before the table", [&] { t.Insert(0, "intro "); }},
  };
  // The cases build on each other; the last one moves the cells' text by 6 characters, which the
  // held threads must follow.
  for (const Case& c : cases) {
    c.change();
    InterfacePtr<ITextModel> model = t.Model();
    for (const Held& h : held) {
      // A deleted cell's object stays out of the document even when undo brings the cell back.
      if (!t.db->IsValidUID(h.cell) || ::GetDataBase(h.thread) == nullptr) continue;
      const TextIndex start = h.thread->GetTextStart(), end = h.thread->GetTextEnd();
      ASSERT_GE(start, 0) << c.what;
      EXPECT_EQ(model->GetText(start, end - start).GetUTF8String(), h.text) << c.what;
      // The span counts the terminator as well: "0.0" gives 3 + 1 = 4.
      EXPECT_EQ(h.thread->GetTextSpan(), end - start + 1) << c.what;
    }
  }
}

}  // namespace

namespace {

// The threads of a deleted table leave no trace in the story, and new ones come after its text.
TEST(LargeTableUndoTest, AStoryAfterItsTableWentIsWholeAgain) {
  BigTable t(200, kCols);
  const std::vector<uint8> before = t.db->SaveToBytes();
  ASSERT_EQ(t.DeleteTable(), kSuccess);
  InterfacePtr<ITextModel> model = t.Model();
  EXPECT_EQ(model->TotalLength(), 3);
  EXPECT_EQ(model->GetText(0, 3).GetUTF8String(), "ab\r");
  ASSERT_EQ(t.Insert(1, "x"), kSuccess);
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
  InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
  data->Set(UIDRef(t.db, t.story), 2, 2, 2);
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  t.table = command->GetItemList()->At(0);
  ASSERT_EQ(t.Insert(t.Start(1, 1), "new"), kSuccess);
  // The literal is split because a hex escape takes in following hex digits: "\x16b" would be read
  // as one character. After "b" come the primary terminator, three empty cells and the last cell.
  EXPECT_EQ(model->GetText(0, model->TotalLength()).GetUTF8String(), std::string("ax\x16") + "b\r\r\r\rnew\r");
  InterfacePtr<ITextStoryThread> thread(model->QueryStoryThread(model->TotalLength() - 2));
  EXPECT_EQ(::GetUID(thread), t.Table()->GetCellContentUID(GridAddress(1, 1)));
  // Four steps were made: table deleted, "x" typed, new table, "new" typed.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(CmdUtils::UndoCommand(t.db), kSuccess);
  EXPECT_EQ(t.db->SaveToBytes(), before);
}

}  // namespace

namespace {

// Every cell's anchor, for a table whose merged cells are the areas; the others anchor themselves.
void ExpectAnchors(const BigTable& t, const std::vector<GridArea>& merged, const char* when) {
  InterfacePtr<ITableModel> table = t.Table();
  for (int32 r = 0; r < table->GetTotalRows().count; ++r) {
    for (int32 c = 0; c < table->GetTotalCols().count; ++c) {
      GridAddress expected(r, c);
      for (const GridArea& area : merged) {
        if (area.Contains(GridAddress(r, c))) expected = area.GetTopLeft();
      }
      ASSERT_EQ(table->GetCellAnchor(GridAddress(r, c)), expected) << when << " at " << r << "," << c;
    }
  }
}

TEST(LargeTableUndoTest, CoveredCellsFindTheirAnchorAfterEachChange) {
  BigTable t(40, kCols);
  ExpectAnchors(t, {}, "unmerged");
  ASSERT_EQ(t.Area(kMergeCellsCmdBoss, GridArea(2, 1, 5, 3)), kSuccess);
  ASSERT_EQ(t.Area(kMergeCellsCmdBoss, GridArea(10, 0, 12, 6)), kSuccess);
  const std::vector<GridArea> merged = {GridArea(2, 1, 5, 3), GridArea(10, 0, 12, 6)};
  ExpectAnchors(t, merged, "merged");
  // Row 3 lies inside the first merged cell, which shrinks to rows 2 and 3, while the second moves
  // up from row 10 to 9.
  ASSERT_EQ(t.Rows(kDeleteRowsCmdBoss, 3, 1), kSuccess);
  ExpectAnchors(t, {GridArea(2, 1, 4, 3), GridArea(9, 0, 11, 6)}, "a row through a merged cell deleted");
  ASSERT_EQ(t.Rows(kInsertRowsCmdBoss, 0, 2), kSuccess);
  ExpectAnchors(t, {GridArea(4, 1, 6, 3), GridArea(11, 0, 13, 6)}, "rows inserted above");
  ASSERT_EQ(CmdUtils::UndoCommand(t.db), kSuccess);
  ASSERT_EQ(CmdUtils::UndoCommand(t.db), kSuccess);
  ExpectAnchors(t, merged, "undone to the merges");
  ASSERT_EQ(CmdUtils::UndoCommand(t.db), kSuccess);
  ExpectAnchors(t, {GridArea(2, 1, 5, 3)}, "the second merge undone");
  ASSERT_EQ(CmdUtils::RedoCommand(t.db), kSuccess);
  ExpectAnchors(t, merged, "redone");
  // Rows run from 0 to 39, so row 40 is just outside and must give the bad address instead of a
  // cell.
  EXPECT_EQ(t.Table()->GetCellAnchor(GridAddress(40, 0)), kBadGridAddress);
}

}  // namespace

// A table's cells get their threads together under one record: a second table made and filled, with
// rows added to it, walks back and forth through the same bytes, and the last ones open as a document.
TEST(LargeTableUndoTest, ANewTableAndItsEditsBackAndForth) {
  BigTable t(30, kCols);
  std::vector<std::vector<uint8>> states{t.db->SaveToBytes()};
  auto record = [&](ErrorCode result) {
    ASSERT_EQ(result, kSuccess);
    states.push_back(t.db->SaveToBytes());
  };
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
  InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
  // Index 0 puts the new table's anchor ahead of the first table's, in a story that already has
  // 180 cell threads.
  data->Set(UIDRef(t.db, t.story), 0, 40, 3);
  record(CmdUtils::ProcessCommand(command));
  const UID first = t.table;
  t.table = command->GetItemList()->At(0);
  record(t.Insert(t.Start(39, 2), "last"));
  record(t.Rows(kInsertRowsCmdBoss, 10, 4));
  record(t.Insert(t.Start(11, 1), "added"));
  // The 4 rows inserted at 10 moved the last row from 39 to 43, where "last" takes 4 characters.
  record(t.Replace(t.Start(43, 2), 4, "moved"));
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_EQ(CmdUtils::UndoCommand(t.db), kSuccess);
    EXPECT_EQ(t.db->SaveToBytes(), states[i - 1]) << "undo to state " << i - 1;
  }
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_EQ(CmdUtils::RedoCommand(t.db), kSuccess);
    EXPECT_EQ(t.db->SaveToBytes(), states[i]) << "redo to state " << i;
  }
  EXPECT_EQ(t.Cell(43, 2), "moved");
  EXPECT_EQ(t.Cell(11, 1), "added");
  EXPECT_EQ(t.Cell(12, 1), "");
  t.table = first;
  EXPECT_EQ(t.Cell(29, 5), "29.5");
  std::string error;
  std::unique_ptr<DataBase> opened = DataBase::OpenFromBytes(states.back(), &error);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(opened->SaveToBytes(), states.back());
}

// The thread found last stays found across an edit and its undo and redo, moved as they move it: every
// character then belongs to the same thread, at the same place, as in the story read anew from the same
// bytes.
TEST(LargeTableUndoTest, TheThreadFoundLastMovesWithEdits) {
  struct Case {
    const char* name;
    int32 seen;  // the row whose cell is found last; -1 for the primary text
    std::function<ErrorCode(BigTable&)> edit;
  };
  const std::vector<Case> cases = {
      {"an insert before it", 10, [](BigTable& t) { return t.Insert(t.Start(3, 1), "abc"); }},
      {"an insert into it", 10, [](BigTable& t) { return t.Insert(t.Start(10, 1) + 1, "abc"); }},
      {"an insert after it", 10, [](BigTable& t) { return t.Insert(t.Start(15, 1), "abc"); }},
      {"a deletion before it", 10, [](BigTable& t) { return t.Delete(t.Start(3, 1), 2); }},
      {"a deletion in it", 10, [](BigTable& t) { return t.Delete(t.Start(10, 1), 3); }},
      {"a deletion after it", 10, [](BigTable& t) { return t.Delete(t.Start(15, 1), 2); }},
      {"a replacement in it", 10, [](BigTable& t) { return t.Replace(t.Start(10, 1), 2, "longer"); }},
      {"an insert in the primary text", 10, [](BigTable& t) { return t.Insert(0, "intro "); }},
      {"an insert in a cell, the primary text seen", -1, [](BigTable& t) { return t.Insert(t.Start(4, 2), "x"); }},
      {"rows deleted before it", 10, [](BigTable& t) { return t.Rows(kDeleteRowsCmdBoss, 3, 2); }},
      {"its row deleted", 10, [](BigTable& t) { return t.Rows(kDeleteRowsCmdBoss, 10, 1); }},
      {"texts into several cells by one command", 10,
       [](BigTable& t) {
         // All three positions are computed before the command runs, so they refer to the story
         // before any of its texts went in.
         return t.InsertAll({{t.Start(3, 1), "a"}, {t.Start(10, 1), "bc"}, {t.Start(12, 0), "d"}});
       }},
  };
  for (const Case& c : cases) {
    BigTable t(20, 3);
    InterfacePtr<ITextModel> model = t.Model();
    auto* live = static_cast<TextModel*>(model.get());
    // Finds the seen thread, then after the change compares, first where that thread was (a stale
    // answer would show there), then everywhere.
    auto check = [&](const char* when, const std::function<void()>& change) {
      // For cell (10, 1) as built this is 129: 4 for the primary text, 30 cells of 4 characters
      // and "10.0" with its terminator. seenEnd is then 134, so 129 to 133 are asked first.
      const TextIndex seenStart = c.seen < 0 ? 0 : t.Start(c.seen, 1);
      const TextIndex seenEnd = seenStart + live->GetThreadSpan(live->GetThreadID(seenStart));
      change();
      std::string error;
      // A model opened from the current bytes has no earlier lookups to remember, so it serves as
      // the reference.
      std::unique_ptr<DataBase> opened = DataBase::OpenFromBytes(t.db->SaveToBytes(), &error);
      ASSERT_TRUE(opened) << error;
      InterfacePtr<ITextModel> freshModel(opened.get(), t.story, IID_ITEXTMODEL);
      auto* fresh = static_cast<TextModel*>(freshModel.get());
      ASSERT_EQ(live->TotalLength(), fresh->TotalLength()) << c.name << when;
      std::vector<TextIndex> order;
      // The old range goes first because a scan from 0 would look up other threads and replace the
      // remembered one before getting there.
      for (TextIndex i = seenStart; i < seenEnd; ++i) order.push_back(i);
      for (TextIndex i = 0; i < live->TotalLength(); ++i) order.push_back(i);
      for (TextIndex i : order) {
        const int32 id = live->GetThreadID(i);
        EXPECT_EQ(id, fresh->GetThreadID(i)) << c.name << when << " at " << i;
        EXPECT_EQ(live->GetThreadStart(id), fresh->GetThreadStart(id)) << c.name << when << " at " << i;
        EXPECT_EQ(live->GetChar(i).GetValue(), fresh->GetChar(i).GetValue()) << c.name << when << " at " << i;
      }
    };
    // check finds the seen thread again before each change; once row 10 is deleted, that is the
    // cell of the original row 11.
    check("", [&] { ASSERT_EQ(c.edit(t), kSuccess) << c.name; });
    check(", undone", [&] { ASSERT_EQ(CmdUtils::UndoCommand(t.db), kSuccess) << c.name; });
    check(", redone", [&] { ASSERT_EQ(CmdUtils::RedoCommand(t.db), kSuccess) << c.name; });
  }
}
