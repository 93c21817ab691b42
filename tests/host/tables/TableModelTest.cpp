/*
 * Drives the table model, its commands and its cell threads end to end through a real story in a
 * database. TableFixture builds the table by command, and its helpers turn grid addresses into
 * cell threads and wrap the commands, so a test changes the table and then compares Grid(), UIDs
 * or the saved bytes. Cell text lives in the same text model as the primary text, so a change to
 * either can move indices in the other. The tests therefore ask for thread starts at the moment of
 * use instead of storing them. Refused commands are checked by their result and, in several tests,
 * by comparing the bytes before and after.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <map>

#include "../text/TextTestSupport.h"
#include "host/commands/CommandIDs.h"
#include "host/db/DataBase.h"
#include "host/notify/CObserver.h"
#include "host/notify/ISubject.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/ImplementationFactory.h"
#include "host/services/UtilsBoss.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableCommands.h"
#include "host/tables/ITableModel.h"
#include "host/tables/ITableModelList.h"
#include "host/tables/ITableUtils.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableIDs.h"
#include "host/text/COwnedItem.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IItemStrand.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextAttrValues.h"

namespace {

// A story "ab" with a table of rows by cols anchored between the two letters; cell (r, c) holds "rc".
struct TableFixture : StoryFixture {
  UID table;
  // With fill set to false the cells stay empty and hold only their terminators, which lets a test
  // look at the bare layout of a new table.
  explicit TableFixture(int32 rows = 3, int32 cols = 3, bool fill = true) {
    Insert(0, "ab");
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
    data->Set(UIDRef(db, story), 1, rows, cols);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    // The new table's UID comes back in the command's item list, so it can be read only after the
    // command has been processed.
    table = command->GetItemList()->At(0);
    for (int32 r = 0; fill && r < rows; ++r) {
      for (int32 c = 0; c < cols; ++c) SetCell(r, c, (std::to_string(r) + std::to_string(c)).c_str());
    }
  }
  InterfacePtr<ITableModel> Table() const { return InterfacePtr<ITableModel>(db, table, IID_ITABLEMODEL); }
  // The UID belongs to the cell's content object, not to a position. It stays with the object when
  // rows or columns shift, so it must be asked again to learn who is at an address now.
  UID CellUID(int32 r, int32 c) const { return Table()->GetCellContentUID(GridAddress(r, c)); }
  InterfacePtr<ITextStoryThread> Thread(int32 r, int32 c) const {
    return InterfacePtr<ITextStoryThread>(db, CellUID(r, c), IID_ITEXTSTORYTHREAD);
  }
  // The thread's end lies before the cell's terminator, so the result holds just the cell's own
  // characters. A cell without a thread reads as "?", which shows up in a failed Grid() comparison
  // instead of crashing the test.
  std::string Cell(int32 r, int32 c) const {
    InterfacePtr<ITextStoryThread> thread = Thread(r, c);
    if (!thread) return "?";
    WideString text = Model()->GetText(thread->GetTextStart(), thread->GetTextEnd() - thread->GetTextStart());
    return text.GetUTF8String();
  }
  // Replaces the whole current text, from the thread's start over its present length. That length
  // is 0 for an empty cell, which makes the call a plain insertion; the terminator is not part of
  // the range.
  void SetCell(int32 r, int32 c, const char* text) {
    InterfacePtr<ITextStoryThread> thread = Thread(r, c);
    const int32 old = thread->GetTextEnd() - thread->GetTextStart();
    EXPECT_EQ(Replace(thread->GetTextStart(), old, text), kSuccess);
  }
  // Every cell's text, rows joined by '/', cells by ' ', a covered cell as '-'.
  std::string Grid() const {
    std::string out;
    InterfacePtr<ITableModel> model = Table();
    for (int32 r = 0; r < model->GetTotalRows().count; ++r) {
      if (r > 0) out += "/";
      for (int32 c = 0; c < model->GetTotalCols().count; ++c) {
        if (c > 0) out += " ";
        // A cell is its own anchor unless a merge covers it. After merging rows 0 to 1 and columns
        // 0 to 1, the anchor of (0, 1) is (0, 0), so (0, 1) prints "-" and the text appears once,
        // at the anchor.
        out += model->GetCellAnchor(GridAddress(r, c)) == GridAddress(r, c) ? Cell(r, c) : "-";
      }
    }
    return out;
  }
  // Serves rows and columns alike: the same range interface carries both, and the command class
  // decides which is meant. A side of 0 inserts before the start, 1 after it. Commands without the
  // integer interface have no side, hence the null check before setting it.
  ErrorCode RowsOrColumns(ClassID commandClass, int32 start, int32 count, int32 side = 0) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<IRowColumnRangeData> range(command, IID_IROWCOLUMNRANGEDATA);
    range->Set(RowRange(start, count));
    InterfacePtr<IIntData> where(command, IID_IINTDATA);
    if (where) where->Set(side);
    command->SetItemList(UIDList(UIDRef(db, table)));
    return CmdUtils::ProcessCommand(command);
  }
  // Source and target are the same table, so the two areas may overlap. The target names only the
  // top left cell; the size comes from the area, whose bottom and right bounds are exclusive.
  ErrorCode CopyPaste(const GridArea& area, const GridAddress& target) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCopyPasteCellsCmdBoss));
    InterfacePtr<ITableCopyPasteData> data(command, IID_ITABLECOPYPASTEDATA);
    data->Set(UIDRef(db, table), area, UIDRef(db, table), target, 0x1F);
    command->SetItemList(UIDList(UIDRef(db, table)));
    return CmdUtils::ProcessCommand(command);
  }
  ErrorCode AreaCommand(ClassID commandClass, const GridArea& area) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<IGridAreaData> data(command, IID_IGRIDAREADATA);
    data->Set(area);
    command->SetItemList(UIDList(UIDRef(db, table)));
    return CmdUtils::ProcessCommand(command);
  }
  // The list goes in as the tables to work on and comes back as whatever the command left in its
  // item list. After a duplication that is the copy, so callers that still need the original must
  // keep its UID themselves.
  ErrorCode TablesCommand(ClassID commandClass, UIDList* items) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    command->SetItemList(*items);
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    *items = *command->GetItemList();
    return result;
  }
};

TEST(TableModelTest, ANewTableAnchorsInTheStoryWithOneThreadPerCell) {
  TableFixture f(2, 3, false);
  // The primary text is "a#b" plus its terminator, with "#" as the table's anchor. Six cells
  // follow, each an empty thread with one terminator, which makes 1 + 6 = 7 bars.
  EXPECT_EQ(f.Text(), "a#b|||||||");
  InterfacePtr<ITableModel> table = f.Table();
  EXPECT_EQ(table->GetTotalArea(), GridArea(0, 0, 2, 3));
  EXPECT_EQ(table->GetTextModelRef(), UIDRef(f.db, f.story));
  InterfacePtr<ITableUtils> utils(static_cast<ITableUtils*>(UtilsBoss::QueryUtils(IID_ITABLEUTILS)));
  EXPECT_EQ(utils->TableToPrimaryTextIndex(table), 1);
  f.Insert(0, "xx");
  // Two letters inserted at 0 push the anchor from 1 to 3, and the model object obtained before
  // the insertion must report the new place.
  EXPECT_EQ(utils->TableToPrimaryTextIndex(table), 3) << "the anchor follows the text";
  f.SetCell(1, 2, "hello");
  InterfacePtr<ITextStoryThread> thread = f.Thread(1, 2);
  const TextIndex inCell = thread->GetTextStart() + 2;
  EXPECT_TRUE(utils->InsideTable(f.Model(), inCell));
  EXPECT_FALSE(utils->InsideTable(f.Model(), 0));
  EXPECT_EQ(utils->GetTableModelRef(f.Model(), inCell), UIDRef(f.db, f.table));
  EXPECT_EQ(utils->GetTableModelRef(f.Model(), 3), UIDRef(f.db, f.table)) << "the anchor names its table";
  InterfacePtr<ITextStoryThread> found(f.Model()->QueryStoryThread(inCell));
  // The thread and the cell content are interfaces of one object, so the thread found from a text
  // index leads straight back to the cell's grid address and table.
  InterfacePtr<ICellContent> cell(found, IID_ICELLCONTENT);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->GetGridAddress(), GridAddress(1, 2));
  EXPECT_EQ(cell->GetTableRef(), UIDRef(f.db, f.table));
  EXPECT_EQ(f.Cell(1, 2), "hello");
  InterfacePtr<ITableModelList> tables(f.db, f.story, IID_ITABLEMODELLIST);
  EXPECT_EQ(tables->GetModelCount(), 1);
  EXPECT_EQ(tables->GetNthModelUID(0), f.table);
}

// Compares the two lookups over the primary text, the anchor, the cell texts and the terminators.
// The loop runs from -1 to the total length inclusive, so both ends are tried out of range, where
// a null thread has to match kInvalidUID.
TEST(TableModelTest, TheThreadUIDOfAnIndexNamesTheBossOfItsThread) {
  TableFixture f(2, 2);
  f.SetCell(0, 1, "abc");
  f.Insert(0, "x");
  // Every index, and one past each end: the UID is the boss of the thread QueryStoryThread answers.
  const int32 total = f.Model()->TotalLength();
  for (TextIndex index = -1; index <= total; ++index) {
    InterfacePtr<ITextStoryThread> thread(f.Model()->QueryStoryThread(index));
    const UID expected = thread ? ::GetUID(thread) : kInvalidUID;
    EXPECT_EQ(f.Model()->GetStoryThreadUID(index), expected) << "index " << index;
  }
  // The story object itself carries the primary text's thread, while each cell has an object of
  // its own.
  EXPECT_EQ(f.Model()->GetStoryThreadUID(0), f.story);
  EXPECT_EQ(f.Model()->GetStoryThreadUID(f.Thread(0, 1)->GetTextStart() + 1), f.CellUID(0, 1));
}

TEST(TableModelTest, TextCommandsStayInsideOneThread) {
  TableFixture f(1, 2);
  InterfacePtr<ITextStoryThread> first = f.Thread(0, 0);
  const std::vector<uint8> before = f.db->SaveToBytes();
  // The cell holds "00", so three characters from its start would take in the terminator and join
  // two threads. Likewise, 4 characters from index 0 would take "a#b" and the terminator of the
  // primary text.
  EXPECT_EQ(f.Delete(first->GetTextStart(), 3), kFailure) << "a range over a cell's end";
  EXPECT_EQ(f.Delete(1, 1), kFailure) << "the anchor goes only with its table";
  EXPECT_EQ(f.Delete(0, 4), kFailure) << "the primary text's terminator";
  EXPECT_EQ(f.db->SaveToBytes(), before);
  // The end of the thread is the index of its terminator. Text inserted there belongs to this cell
  // and not to the next one, as the grid below shows.
  EXPECT_EQ(f.Insert(first->GetTextEnd(), "!"), kSuccess) << "a cell's end takes an insertion";
  EXPECT_EQ(f.Grid(), "00! 01");
}

// Follows one object through the changes: (1, 1) becomes (3, 1) when two rows go in above it, then
// (3, 2) when a column goes in to its left. Deleting row 3 must then destroy it, not merely hide
// it.
TEST(TableModelTest, InsertingARowAboveACellMovesItsContentObject) {
  TableFixture f;
  const UID middle = f.CellUID(1, 1);
  EXPECT_EQ(f.RowsOrColumns(kInsertRowsCmdBoss, 1, 2), kSuccess);
  EXPECT_EQ(f.CellUID(3, 1), middle) << "the same object, two rows down";
  InterfacePtr<ICellContent> cell(f.db, middle, IID_ICELLCONTENT);
  EXPECT_EQ(cell->GetGridAddress(), GridAddress(3, 1));
  EXPECT_EQ(f.Grid(), "00 01 02/  /  /10 11 12/20 21 22");
  EXPECT_EQ(f.RowsOrColumns(kInsertColumnsCmdBoss, 0, 1, 1), kSuccess) << "after column 0";
  EXPECT_EQ(f.Grid(), "00  01 02/   /   /10  11 12/20  21 22");
  EXPECT_EQ(f.CellUID(3, 2), middle);
  EXPECT_EQ(f.RowsOrColumns(kDeleteRowsCmdBoss, 3, 1), kSuccess);
  EXPECT_FALSE(f.db->IsValidUID(middle)) << "the deleted row's cells go";
  EXPECT_EQ(f.Grid(), "00  01 02/   /   /20  21 22");
  EXPECT_EQ(f.RowsOrColumns(kDeleteColumnsCmdBoss, 1, 1), kSuccess);
  EXPECT_EQ(f.Grid(), "00 01 02/  /  /20 21 22");
  // The story keeps "a#b" and its terminator, 4 characters; 4 rows of 3 cells give 12 terminators;
  // and the 6 filled cells hold 2 characters each, 28 in total. A thread left behind by a deletion
  // would make the text longer.
  EXPECT_EQ(f.Text().size(), 4u + 12u + 6u * 2u) << "each remaining cell keeps one thread and its text";
}

// The table hands out the content objects it handed out before, and cell threads keep their story:
// both must follow every change of the grid and of the text.
TEST(TableModelTest, CellsAskedAgainFollowTheGridAndTheText) {
  TableFixture f;
  std::map<uint32, InterfacePtr<ITextStoryThread>> held;  // every cell thread there ever was, by UID
  // First compares every grid address with its content object, then visits every thread held so
  // far. The ASSERT inside returns from this lambda only, so later cases still run.
  auto check = [&](const char* what) {
    InterfacePtr<ITableModel> table = f.Table();
    for (int32 r = 0; r < table->GetTotalRows().count; ++r) {
      for (int32 c = 0; c < table->GetTotalCols().count; ++c) {
        const GridAddress anchor = table->GetCellAnchor(GridAddress(r, c));
        InterfacePtr<ICellContent> content(table->QueryCellContent(GridAddress(r, c)));
        ASSERT_TRUE(content) << what;
        EXPECT_EQ(::GetUID(content), table->GetCellContentUID(GridAddress(r, c))) << what;
        EXPECT_EQ(content->GetGridAddress(), anchor) << what;
        const UID uid = ::GetUID(content);
        // Only the first object seen for a UID is kept. If undo or redo brings the UID back as a
        // different object, the map still holds the old one, and the loop below can check how it
        // answers.
        if (held.count(uid.Get()) == 0) held[uid.Get()] = f.Thread(anchor.row, anchor.col);
      }
    }
    for (auto& entry : held) {
      InterfacePtr<ITextStoryThread> current(f.db, UID(entry.first), IID_ITEXTSTORYTHREAD);
      // A held thread counts as live only while the database hands out that very object for its
      // UID. Otherwise it must answer -1 for both ends, 0 for its span and no model, instead of
      // stale positions.
      const bool same = current && current.get() == entry.second.get();
      EXPECT_EQ(entry.second->GetTextStart(), same ? current->GetTextStart() : -1) << what;
      EXPECT_EQ(entry.second->GetTextEnd(), same ? current->GetTextEnd() : -1) << what;
      EXPECT_EQ(entry.second->GetTextSpan(), same ? current->GetTextSpan() : 0) << what;
      InterfacePtr<ITextModel> model(entry.second->QueryTextModel());
      EXPECT_EQ(model.get(), same ? f.Model().get() : nullptr) << what;
    }
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The order matters, since each undo or redo works on the case before it. The table has 5 rows
  // once the insertion is redone and the row deletion undone, so deleting column 0 at the end
  // leaves 5 held threads that must report themselves gone.
  const Case cases[] = {
      {"filled", [] {}},
      {"text in the first cell", [&] { f.SetCell(0, 0, "longer text"); }},
      {"rows inserted", [&] { EXPECT_EQ(f.RowsOrColumns(kInsertRowsCmdBoss, 1, 2), kSuccess); }},
      {"the insertion undone", [&] { EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess); }},
      {"the insertion redone", [&] { EXPECT_EQ(CmdUtils::RedoCommand(f.db), kSuccess); }},
      {"a row deleted", [&] { EXPECT_EQ(f.RowsOrColumns(kDeleteRowsCmdBoss, 3, 1), kSuccess); }},
      {"the deletion undone", [&] { EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess); }},
      {"cells merged", [&] { EXPECT_EQ(f.AreaCommand(kMergeCellsCmdBoss, GridArea(0, 0, 2, 2)), kSuccess); }},
      {"the merge undone", [&] { EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess); }},
      {"a column deleted", [&] { EXPECT_EQ(f.RowsOrColumns(kDeleteColumnsCmdBoss, 0, 1), kSuccess); }},
  };
  for (const Case& c : cases) {
    c.change();
    // The first pass meets the state right after the change; the second asks again for objects the
    // first pass has just fetched, so both a fresh answer and a repeated one are compared.
    check(c.what);
    check(c.what);
  }
}

// The one-step read of a cell's text answers what the cell's thread and the story's scanner tell.
TEST(TableModelTest, ACellsTextReadInOneStepFollowsTheGridTheTextAndTheStyles) {
  TableFixture f;
  const ClassID classes[] = {kTextAttrInt16Boss};
  auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  auto check = [&](const char* what) {
    InterfacePtr<ITableModel> table = f.Table();
    InterfacePtr<IComposeScanner> scanner(f.db, f.story, IID_ICOMPOSESCANNER);
    const int32 rows = table->GetTotalRows().count;
    const int32 cols = table->GetTotalCols().count;
    // Runs one row and one column beyond each edge, so a 3 by 3 table is asked at 25 addresses, of
    // which 16 must be refused.
    for (int32 r = -1; r <= rows; ++r) {
      for (int32 c = -1; c <= cols; ++c) {
        const GridAddress cell(r, c);
        CellTextView view;
        const bool read = table->ReadCellText(cell, IID_ICELLCONTENT, digit, classes, 1, &view) != kFalse;
        // This refused read gets the same view that the line above filled, and the checks below
        // use it afterwards. A failing read therefore must not disturb what the view already
        // holds.
        EXPECT_FALSE(table->ReadCellText(cell, IID_ITABLEMODEL, digit, classes, 1, &view)) << what << ": no such view";
        const bool inside = table->IsValidGridAddress(cell) != kFalse;
        ASSERT_EQ(read, inside) << what << " " << r << "," << c;
        if (!inside) continue;
        // A covered cell is expected to give the text, start and span of its anchor, so the
        // comparison always goes through the anchor's thread.
        const GridAddress anchor = table->GetCellAnchor(cell);
        InterfacePtr<ITextStoryThread> thread = f.Thread(anchor.row, anchor.col);
        InterfacePtr<ITextModel> model = f.Model();
        const std::u32string text =
            model->GetText(thread->GetTextStart(), thread->GetTextEnd() - thread->GetTextStart()).GetChars();
        // Only the first paragraph counts: "ab 12\r34" gives "ab 12". Without a return, find
        // answers npos and substr takes the whole text.
        const std::u32string first = text.substr(0, text.find(U'\r'));
        EXPECT_EQ(std::u32string(view.chars, view.length), first) << what << " " << r << "," << c;
        EXPECT_EQ(view.start, thread->GetTextStart()) << what;
        EXPECT_EQ(view.span, thread->GetTextSpan()) << what;
        EXPECT_EQ(view.model, model.get()) << what;
        const size_t key = std::find_if(first.begin(), first.end(), digit) - first.begin();
        // The key is the first character the predicate accepts. In "ab 12" that is offset 3, and
        // the styles are read there; with no digit, or in an empty cell, the offset falls back to
        // 0.
        EXPECT_EQ(view.keyOffset, key == first.size() ? 0 : key) << what << " " << r << "," << c;
        UID charStyle, paraStyle;
        const bool16 styled = scanner->GetStylesFor(view.start + static_cast<TextIndex>(view.keyOffset), classes, 1,
                                                    &charStyle, &paraStyle);
        EXPECT_EQ(view.styled, styled) << what << " " << r << "," << c;
        // The style UIDs are compared only when the scanner reports styles for this position;
        // otherwise just the refusal itself has to agree.
        if (styled) {
          EXPECT_EQ(view.charStyle, charStyle) << what;
          EXPECT_EQ(view.paraStyle, paraStyle) << what;
        }
      }
    }
  };
  // The offset counts from the start of the cell's thread, so apply(0, 0, 3, 2) covers the "12" of
  // "ab 12" wherever the cell lies in the story.
  auto apply = [&](int32 r, int32 c, int32 offset, int32 length) {
    AttributeBossList list;
    InterfacePtr<ITextAttrInt16> value(
        static_cast<ITextAttrInt16*>(CreateObject(kTextAttrInt16Boss, IID_ITEXTATTRINT16)));
    value->Set(7);
    list.ApplyAttribute(InterfacePtr<IPMUnknown>(value, IID_IPMPERSIST));
    EXPECT_EQ(f.Run(f.Cmds()->ApplyCmd(f.Thread(r, c)->GetTextStart() + offset, length,
                                       boost::make_shared<AttributeBossList>(list), kParaAttrStrandBoss)),
              kSuccess);
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"filled", [] {}},
      {"a label before a number, a second paragraph", [&] { f.SetCell(0, 0, "ab 12\r34"); }},
      {"an attribute of the class on the number", [&] { apply(0, 0, 3, 2); }},
      {"an attribute of the class on a cell's first character", [&] { apply(0, 1, 0, 1); }},
      {"an empty cell", [&] { f.SetCell(1, 1, ""); }},
      {"rows inserted", [&] { EXPECT_EQ(f.RowsOrColumns(kInsertRowsCmdBoss, 1, 2), kSuccess); }},
      {"the insertion undone", [&] { EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess); }},
      {"cells merged", [&] { EXPECT_EQ(f.AreaCommand(kMergeCellsCmdBoss, GridArea(0, 0, 2, 2)), kSuccess); }},
      {"the merge undone", [&] { EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess); }},
      {"a column deleted", [&] { EXPECT_EQ(f.RowsOrColumns(kDeleteColumnsCmdBoss, 0, 1), kSuccess); }},
      {"the deletion undone", [&] { EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess); }},
  };
  for (const Case& c : cases) {
    c.change();
    check(c.what);
    check(c.what);
  }
}

TEST(TableModelTest, RowAndColumnCommandsCheckTheirRanges) {
  struct Case {
    const char* name;
    ClassID command;
    int32 start;
    int32 count;
  };
  // For the 3 by 3 table the start must name an existing row or column, so column 3 is refused;
  // adding at the far edge means starting at the last one with side 1. Deleting 2 rows from row 2
  // would need a row 3, and deleting all 3 columns would leave no table.
  const std::vector<Case> cases = {
      {"insert before the table", kInsertRowsCmdBoss, -1, 1}, {"insert past the table", kInsertColumnsCmdBoss, 3, 1},
      {"insert nothing", kInsertRowsCmdBoss, 0, 0},           {"delete past the end", kDeleteRowsCmdBoss, 2, 2},
      {"delete every column", kDeleteColumnsCmdBoss, 0, 3},   {"delete a negative count", kDeleteRowsCmdBoss, 0, -1},
  };
  for (const Case& c : cases) {
    TableFixture f;
    const std::vector<uint8> before = f.db->SaveToBytes();
    EXPECT_EQ(f.RowsOrColumns(c.command, c.start, c.count), kFailure) << c.name;
    EXPECT_EQ(f.db->SaveToBytes(), before) << c.name;
  }
}

TEST(TableModelTest, MergedCellsHaveAnAnchorAndASpan) {
  TableFixture f;
  EXPECT_EQ(f.AreaCommand(kMergeCellsCmdBoss, GridArea(0, 0, 2, 2)), kSuccess);
  InterfacePtr<ITableModel> table = f.Table();
  EXPECT_EQ(table->GetCellAnchor(GridAddress(1, 1)), GridAddress(0, 0));
  EXPECT_EQ(table->GetCellSpan(GridAddress(1, 0)), GridSpan(2, 2));
  // Texts are joined row by row with a return between them, so the merged cell holds one paragraph
  // for each former cell.
  EXPECT_EQ(f.Grid(), "00\r01\r10\r11 - 02/- - 12/20 21 22") << "the merged cell keeps every text";
  EXPECT_EQ(f.AreaCommand(kMergeCellsCmdBoss, GridArea(1, 1, 3, 3)), kFailure) << "an area that cuts a merged cell";
  // Inserting after row 0 falls between the two merged rows, so the span grows from 2 to 3 rows
  // instead of splitting the cell. Deleting row 0 then removes the anchor's own row, and the
  // merged cell survives with its anchor at (0, 0) again.
  EXPECT_EQ(f.RowsOrColumns(kInsertRowsCmdBoss, 0, 1, 1), kSuccess) << "inside the merged cell";
  EXPECT_EQ(table->GetCellSpan(GridAddress(0, 0)), GridSpan(3, 2));
  EXPECT_EQ(f.RowsOrColumns(kDeleteRowsCmdBoss, 0, 1), kSuccess) << "the anchor's row";
  EXPECT_EQ(table->GetCellAnchor(GridAddress(1, 1)), GridAddress(0, 0));
  EXPECT_EQ(table->GetCellSpan(GridAddress(0, 0)), GridSpan(2, 2));
  EXPECT_EQ(table->GetCellAnchor(GridAddress(5, 0)), kBadGridAddress);
  EXPECT_FALSE(table->IsValidGridAddress(GridAddress(0, -1)));
}

// Copying (0, 0) to (1, 1) overwrites a source cell that is still needed for (2, 2). A naive cell
// by cell copy would put "00" there instead of "11"; going through rows that overlap neither area
// gives the result to compare with.
TEST(TableModelTest, AnOverlappingCopyPasteEqualsACopyThroughScratch) {
  struct Case {
    const char* name;
    GridArea area;
    GridAddress target;
  };
  const std::vector<Case> cases = {
      {"down and right", GridArea(0, 0, 2, 2), GridAddress(1, 1)},
      {"up and left", GridArea(1, 1, 3, 3), GridAddress(0, 0)},
      {"one row down", GridArea(0, 0, 2, 3), GridAddress(1, 0)},
      {"onto itself", GridArea(0, 0, 3, 3), GridAddress(0, 0)},
  };
  for (const Case& c : cases) {
    TableFixture direct, scratch;
    EXPECT_EQ(direct.CopyPaste(c.area, c.target), kSuccess) << c.name;
    // The same copy through three scratch rows below the table.
    EXPECT_EQ(scratch.RowsOrColumns(kInsertRowsCmdBoss, 2, 3, 1), kSuccess);
    // The scratch rows are 3 to 5, and the copy keeps its left column, so even an area three
    // columns wide fits. Deleting those rows afterwards brings both tables back to the same size.
    EXPECT_EQ(scratch.CopyPaste(c.area, GridAddress(3, c.area.leftCol)), kSuccess);
    EXPECT_EQ(scratch.CopyPaste(GridArea(3, c.area.leftCol, 3 + c.area.GetRowSpan(), c.area.rightCol), c.target),
              kSuccess);
    EXPECT_EQ(scratch.RowsOrColumns(kDeleteRowsCmdBoss, 3, 3), kSuccess);
    EXPECT_EQ(direct.Grid(), scratch.Grid()) << c.name;
  }
  TableFixture f;
  const std::vector<uint8> before = f.db->SaveToBytes();
  // A 2 by 2 area placed at (2, 2) would need row 3 and column 3. The whole paste is refused, with
  // not even the one fitting cell written.
  EXPECT_EQ(f.CopyPaste(GridArea(0, 0, 2, 2), GridAddress(2, 2)), kFailure) << "the target leaves the table";
  EXPECT_EQ(f.db->SaveToBytes(), before);
}

TEST(TableModelTest, CellStylesAndDuplicatesAndDeletion) {
  TableFixture f(2, 2);
  InterfacePtr<IStyleGroupManager> styles(f.document->GetDocWorkSpace(), IID_ISTYLEGROUPMANAGER);
  const UID cellStyle = styles->CreateStyle(IStyleInfo::kCell, "Totals");
  ASSERT_NE(cellStyle, kInvalidUID);
  {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyCellStyleCmdBoss));
    InterfacePtr<IGridAreaData> area(command, IID_IGRIDAREADATA);
    InterfacePtr<IUIDData> style(command, IID_IUIDDATA);
    area->Set(GridArea(1, 0, 2, 2));
    style->Set(f.db, cellStyle);
    command->SetItemList(UIDList(UIDRef(f.db, f.table)));
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    style->Set(f.db, styles->GetRootStyleUID(IStyleInfo::kParagraph));
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure) << "a paragraph style is no cell style";
  }
  InterfacePtr<ICellContent> styled(f.db, f.CellUID(1, 1), IID_ICELLCONTENT);
  // The applied style is stored among the cell's attributes as a UID-valued attribute, so it is
  // found there by the attribute's class.
  InterfacePtr<ITextAttrUID> applied(
      static_cast<ITextAttrUID*>(styled->GetCellAttributes()->QueryByClassID(kCellStyleAttrBoss, IID_ITEXTATTRUID)));
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->Get(), cellStyle);

  UIDList items(UIDRef(f.db, f.table));
  EXPECT_EQ(f.TablesCommand(kDuplicateTableCmdBoss, &items), kSuccess);
  ASSERT_EQ(items.Length(), 1);
  const UID copy = items.At(0);
  InterfacePtr<ITableModelList> tables(f.db, f.story, IID_ITABLEMODELLIST);
  EXPECT_EQ(tables->GetModelCount(), 2);
  const UID original = f.table;
  // The helpers read whichever table this field names, so pointing it at the copy for a moment
  // lets Grid() read the copy's cells.
  f.table = copy;
  EXPECT_EQ(f.Grid(), "00 01/10 11") << "the copy has the cells' text";
  f.table = original;

  UIDList doomed(f.db);
  doomed.Append(original);
  doomed.Append(copy);
  // The cell's UID has to be taken while the table still exists, since the address cannot be
  // looked up after the deletion.
  const UID cell = f.CellUID(0, 0);
  EXPECT_EQ(f.TablesCommand(kDeleteTableCmdBoss, &doomed), kSuccess);
  EXPECT_EQ(f.Text(), "ab|");
  EXPECT_FALSE(f.db->IsValidUID(cell));
  EXPECT_EQ(tables->GetModelCount(), 0);
}

// An owned item that removes itself with the host's delete-UID command, counting the requests.
constexpr ClassID kSelfRemovingItemBoss(0x4F9);
constexpr ImplementationID kSelfRemovingItemImpl(0x4F9);
int gRemovals = 0;
class SelfRemovingItem : public COwnedItem {
 public:
  explicit SelfRemovingItem(IPMUnknown* boss) : COwnedItem(boss) {}
  // The command is returned unprocessed, so the item goes away only when the caller processes it.
  // The counter shows that the table code asked for this command instead of deleting the item
  // directly.
  ICommand* QueryRemoveFromDocumentCmd() override {
    ++gRemovals;
    ICommand* command = CmdUtils::CreateCommand(kDeleteUIDCmdBoss);
    command->SetItemList(UIDList(::GetUIDRef(this)));
    return command;
  }
};

TEST(TableModelTest, OwnedItemsInADeletedRowAreRemovedByTheirOwnCommand) {
  // The class registry is shared by the whole process, so the class is defined only if an earlier
  // run of this test has not done so.
  if (!ClassRegistry::Instance().IsDefined(kSelfRemovingItemBoss)) {
    FactoryRegistry::Instance().Register(CREATE_PERSIST_PMINTERFACE(SelfRemovingItem, kSelfRemovingItemImpl));
    ClassRegistry::Instance().DefineClass(kSelfRemovingItemBoss, "kSelfRemovingItemBoss");
    ClassRegistry::Instance().AddInterface(kSelfRemovingItemBoss, IID_IOWNEDITEM, kSelfRemovingItemImpl);
  }
  TableFixture f(2, 1);
  const UID item = f.NewObject(kSelfRemovingItemBoss);
  InterfacePtr<IItemStrand> strand(f.db, f.story, IID_IITEMSTRAND);
  ASSERT_EQ(strand->SetOwnedUID(f.Thread(1, 0)->GetTextStart(), item), kSuccess);
  gRemovals = 0;
  EXPECT_EQ(f.RowsOrColumns(kDeleteRowsCmdBoss, 1, 1), kSuccess);
  // Exactly one request is expected: zero would mean the item was bypassed, two that it was asked
  // twice for one deletion.
  EXPECT_EQ(gRemovals, 1);
  EXPECT_FALSE(f.db->IsValidUID(item));
  EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess);
  EXPECT_EQ(strand->GetOwnedUID(f.Thread(1, 0)->GetTextStart()), item) << "undo brings it back bound";
}

TEST(TableModelTest, CellOverridesAreReadChangedAndCopiedWithTheirCell) {
  TableFixture f(2, 2);
  InterfacePtr<ITableCommands> commands(f.db, f.table, IID_ITABLECOMMANDS);
  ASSERT_TRUE(commands);
  // A cell without overrides answers with a null pointer, not an empty list. The two checks at the
  // end rely on this too, so clearing the last attribute must bring the null answer back.
  EXPECT_FALSE(commands->GetCellOverrides(GridAddress(0, 0)));
  auto attributes = boost::make_shared<AttributeBossList>();
  InterfacePtr<ITextAttrInt16> value(
      static_cast<ITextAttrInt16*>(CreateObject(kTextAttrInt16Boss, IID_ITEXTATTRINT16)));
  value->Set(7);
  attributes->ApplyAttribute(value);
  EXPECT_EQ(commands->ApplyCellOverrides(GridArea(0, 0, 1, 2), attributes), kSuccess);
  // The area spans rows 0 to 2 in a table of two rows, so it is refused although its first two
  // cells exist.
  EXPECT_EQ(commands->ApplyCellOverrides(GridArea(0, 0, 3, 1), attributes), kFailure) << "outside the table";
  boost::shared_ptr<AttributeBossList> read = commands->GetCellOverrides(GridAddress(0, 1));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, *attributes);
  EXPECT_EQ(f.CopyPaste(GridArea(0, 1, 1, 2), GridAddress(1, 1)), kSuccess);
  EXPECT_TRUE(commands->GetCellOverrides(GridAddress(1, 1))) << "the copy carries the cell's attributes";
  EXPECT_EQ(commands->ClearCellOverrides(f.Table()->GetTotalArea(), attributes), kSuccess);
  EXPECT_FALSE(commands->GetCellOverrides(GridAddress(0, 1)));
  EXPECT_FALSE(commands->GetCellOverrides(GridAddress(1, 1)));
}

// Records what the document's subject reports on the table protocol.
constexpr ClassID kTableWatcherBoss(0x4F8);
constexpr ImplementationID kTableWatcherImpl(0x4F8);
std::vector<ClassID> gChanges;
class TableWatcher : public CObserver {
 public:
  explicit TableWatcher(IPMUnknown* boss) : CObserver(boss) {}
  void Update(const ClassID& theChange, ISubject*, const PMIID& protocol, void* changedBy) override {
    // Changes of other protocols and those that name no changer are left out, so the list holds
    // only table reports, in the order they arrive.
    if (protocol == IID_ITABLEMODEL && changedBy != nullptr) gChanges.push_back(theChange);
  }
};

TEST(TableModelTest, TableCommandsBroadcastToTheDocument) {
  FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(TableWatcher, kTableWatcherImpl));
  if (!ClassRegistry::Instance().IsDefined(kTableWatcherBoss)) {
    ClassRegistry::Instance().DefineClass(kTableWatcherBoss, "kTableWatcherBoss");
    ClassRegistry::Instance().AddInterface(kTableWatcherBoss, IID_IOBSERVER, kTableWatcherImpl);
  }
  StoryFixture f;
  InterfacePtr<ISubject> subject(f.db, kRootUID, IID_ISUBJECT);
  ASSERT_TRUE(subject);
  InterfacePtr<IObserver> watcher(static_cast<IObserver*>(CreateObject(kTableWatcherBoss, IID_IOBSERVER)));
  // The watcher is attached for the table protocol alone and detached with the same protocol
  // before the test ends, while the document's subject still exists.
  subject->AttachObserver(watcher, IID_ITABLEMODEL);
  gChanges.clear();
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
  InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
  data->Set(UIDRef(f.db, f.story), 0, 1, 1);
  EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  UIDList items = *command->GetItemList();
  InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteTableCmdBoss));
  remove->SetItemList(items);
  EXPECT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
  subject->DetachObserver(watcher, IID_ITABLEMODEL);
  // The commands report their own class as the change. Comparing the whole vector checks the order
  // and also that each command reports once.
  EXPECT_EQ(gChanges, (std::vector<ClassID>{kNewTableCmdBoss, kDeleteTableCmdBoss}));
}

TEST(TableModelTest, UndoAfterMixedTextAndTableChangesRestoresTheBytes) {
  TableFixture f;
  const std::vector<uint8> before = f.db->SaveToBytes();
  int32 steps = 0;
  // Each step is one command and therefore one undo. The change has already run when this is
  // called, since it is the argument; the count then drives both the undo and the redo loop.
  auto step = [&](ErrorCode result) {
    EXPECT_EQ(result, kSuccess);
    ++steps;
  };
  step(f.Insert(0, "intro "));
  step(f.RowsOrColumns(kInsertRowsCmdBoss, 0, 1));
  // The row inserted at the top has moved the original "12" from (1, 2) to (2, 2), so 2 is the
  // length of its whole text.
  step(f.Replace(f.Thread(2, 2)->GetTextStart(), 2, "changed"));
  step(f.CopyPaste(GridArea(0, 0, 2, 2), GridAddress(1, 1)));
  step(f.AreaCommand(kMergeCellsCmdBoss, GridArea(2, 0, 4, 1)));
  step(f.RowsOrColumns(kDeleteColumnsCmdBoss, 2, 1));
  step(f.Delete(0, 3));
  UIDList items(UIDRef(f.db, f.table));
  step(f.TablesCommand(kDuplicateTableCmdBoss, &items));
  // Must be saved before the undo loop: it is what the redo of all 8 steps has to reproduce, byte
  // for byte.
  const std::vector<uint8> after = f.db->SaveToBytes();
  for (int32 i = 0; i < steps; ++i) EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess);
  EXPECT_EQ(f.db->SaveToBytes(), before);
  for (int32 i = 0; i < steps; ++i) EXPECT_EQ(CmdUtils::RedoCommand(f.db), kSuccess);
  EXPECT_EQ(f.db->SaveToBytes(), after);

  std::string error;
  // Opening the saved bytes and saving again must give the same bytes, so nothing in the mixed
  // state is lost or reordered by a load.
  std::unique_ptr<DataBase> opened = DataBase::OpenFromBytes(after, &error);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(opened->SaveToBytes(), after);
}

}  // namespace
