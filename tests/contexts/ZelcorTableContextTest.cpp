/*
 * Checks that a table model acts as a formula context and that cells and formula start markers
 * lead back to the right one. The tests build tables through the fixture, put markers into cell
 * text or plain story text, and query interfaces on the marker's UID. A marker's context comes
 * from the UID recorded with it, while the row and column come from the cell its character stands
 * in, so the two can differ. Tables and markers both add to the story, so text indices have to be
 * read after the insertions that precede them. Two tests also save the database and query a
 * reopened copy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/db/DataBase.h"
#include "host/object/IDataInterfaces.h"
#include "host/tables/ICellContent.h"
#include "src/contexts/IZelcorContextAccess.h"
#include "src/contexts/IZelcorFormulaLocation.h"
#include "src/engine/ZelcorTypes.h"
#include "tests/contexts/ZelcorTableFixture.h"

namespace {

using zelcortest::LogCapture;
using zelcortest::TableFixture;

class ZelcorTableContextTest : public TableFixture {};

TEST_F(ZelcorTableContextTest, ATableModelCarriesItsContextAndNamesUnderItsOwnUID) {
  const UID table = NewTable(2, 2);
  ASSERT_NE(table, kInvalidUID);
  InterfacePtr<IZelcorContext> context(db, table, IID_IZELCORCONTEXT);
  ASSERT_TRUE(context);
  EXPECT_TRUE(context->GetName().IsEmpty()) << "empty until it is renamed";
  context->SetName(PMString("Prices"));
  // The name is set before the table is registered, and the lookup by name has to find it
  // afterwards. It is the only context this test registers, and its class is expected at index 1.
  ContextMgr()->RegisterContext(table);
  EXPECT_EQ(FindContext("Prices"), table);
  EXPECT_EQ(ContextMgr()->GetNthContextClass(1), kTableModelBoss);

  const UID rate = AddName(table, "Rate", "per year");
  std::string error;
  // Objects keep their UIDs through saving, so the table and name UIDs from the open document are
  // looked up unchanged in the copy. The copy is declared ahead of the interface pointers into it
  // and is therefore destroyed after them.
  std::unique_ptr<DataBase> copy = DataBase::OpenFromBytes(static_cast<DataBase*>(db)->SaveToBytes(), &error);
  ASSERT_TRUE(copy) << error;
  InterfacePtr<IZelcorContextMgr> reopened(copy.get(), kRootUID, IID_IZELCORCONTEXTMGR);
  EXPECT_EQ(reopened->FindByName(WideString("Prices")), table);
  InterfacePtr<IZelcorNameTable> names(copy.get(), table, IID_IZELCORNAMETABLE);
  // The name was added as "Rate"; finding it as "RATE" shows that lookup ignores case, in the
  // reopened database too.
  EXPECT_EQ(names->FindByName(WideString("RATE")), rate);
}

TEST_F(ZelcorTableContextTest, ACellBelongsToItsTable) {
  const UID first = NewTable(2, 2);
  const UID second = NewTable(3, 2);
  // Only the second table gets a name, so reading "Second" through one of its cells at the end
  // cannot be satisfied by the first table's context.
  InterfacePtr<IZelcorContext>(db, second, IID_IZELCORCONTEXT)->SetName(PMString("Second"));
  for (UID table : {first, second}) {
    SCOPED_TRACE(table.Get());
    InterfacePtr<IZelcorContextAccess> access(Cell(table, GridAddress(1, 1)), IID_IZELCORCONTEXTACCESS);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->GetContextUID(), table);
    EXPECT_EQ(access->GetContextDataBase(), db);
    EXPECT_EQ(access->GetContextRef(), UIDRef(db, table));
    InterfacePtr<IZelcorContext> context(access->QueryContext());
    EXPECT_EQ(::GetUID(context), table);
  }
  InterfacePtr<IZelcorContext> context(
      InterfacePtr<IZelcorContextAccess>(Cell(second, GridAddress(0, 0)), IID_IZELCORCONTEXTACCESS)->QueryContext());
  EXPECT_EQ(zelcortest::Utf8(context->GetName()), "Second");
}

// A formula in a table cell stands for the relative address of its cell in its context.
TEST_F(ZelcorTableContextTest, AStartMarkerInACellIsLocatedAtItsCell) {
  const UID table = NewTable(4, 3);
  // Expected rows count from 0 as in the grid, but columns count from 1: grid cell (2, 1), which
  // is B3, must give row 2 and column 2.
  struct Case {
    const char* name;
    GridAddress cell;
    int32 row, column;
  };
  const std::vector<Case> cases = {
      {"first cell, A1", GridAddress(0, 0), 0, 1},
      {"row 2 column 1, B3", GridAddress(2, 1), 2, 2},
      {"last cell, C4", GridAddress(3, 2), 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cell's start is asked for anew in each pass, because the marker character of the pass
    // before has made the story's text longer.
    const UID marker = PlaceMarker(CellStart(table, c.cell), table);
    ASSERT_NE(marker, kInvalidUID);
    InterfacePtr<IZelcorFormulaLocation> location(db, marker, IID_IZELCORFORMULALOCATION);
    ASSERT_TRUE(location);
    std::unique_ptr<ZelcorTerm> term(location->GetFormulaLocation());
    ASSERT_TRUE(term);
    // This has to be a fatal check, since the cast below is only valid for an address term.
    ASSERT_EQ(term->GetType(), ZelcorTerm::kAddress);
    auto* address = static_cast<ZelcorAddressTerm*>(term.get());
    EXPECT_EQ(address->GetContext(), UIDRef(db, table));
    EXPECT_EQ(address->GetRow(), c.row);
    EXPECT_EQ(address->GetColumn(), c.column);
    EXPECT_FALSE(address->IsRowAbsolute());
    EXPECT_FALSE(address->IsColumnAbsolute());
    // Every call makes a new term that the caller must delete. Two calls therefore give distinct
    // pointers with equal values; a shared pointer would be deleted twice here.
    std::unique_ptr<ZelcorTerm> again(location->GetFormulaLocation());
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), term.get());
    EXPECT_TRUE(again->IsEqual(term.get()));
  }
}

// The recorded context counts, not the table whose text holds the marker.
TEST_F(ZelcorTableContextTest, AStartMarkerRecordedInTheGlobalContextStaysThere) {
  const UID table = NewTable(2, 2);
  const UID marker = PlaceMarker(CellStart(table, GridAddress(0, 1)), kRootUID);
  InterfacePtr<IZelcorContextAccess> access(db, marker, IID_IZELCORCONTEXTACCESS);
  InterfacePtr<IZelcorContext> context(access->QueryContext());
  EXPECT_EQ(::GetUID(context), kRootUID);
  InterfacePtr<IZelcorFormulaLocation> location(db, marker, IID_IZELCORFORMULALOCATION);
  std::unique_ptr<ZelcorTerm> term(location->GetFormulaLocation());
  ASSERT_TRUE(term);
  EXPECT_EQ(static_cast<ZelcorAddressTerm*>(term.get())->GetContext(), UIDRef(db, kRootUID));
  // The column still comes from the cell that holds the marker, grid column 1 giving 2, although
  // the context is the global one.
  EXPECT_EQ(static_cast<ZelcorAddressTerm*>(term.get())->GetColumn(), 2);
}

TEST_F(ZelcorTableContextTest, AStartMarkerOutsideTablesHasNoLocationAndLogsNothing) {
  NewTable(2, 2);
  // Taken after the table is made, because that changes the text. The marker character goes in
  // just ahead of the last character of the primary thread, which is outside the table's cells.
  const TextIndex end = Model()->GetPrimaryStoryThreadSpan() - 1;
  const UID marker = PlaceMarker(end, kRootUID);
  ASSERT_NE(marker, kInvalidUID);
  InterfacePtr<IZelcorFormulaLocation> location(db, marker, IID_IZELCORFORMULALOCATION);
  // Declared only once the marker is in place, so that the check is about the location call and
  // not the setup. Having no cell is an ordinary answer here, not an error to report.
  LogCapture log;
  EXPECT_EQ(location->GetFormulaLocation(), nullptr);
  EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// The location with its context, from one lookup, agrees with the location and the context access; a
// marker outside tables leaves both to be asked apart.
TEST_F(ZelcorTableContextTest, AStartMarkersLocationWithItsContextAgreesWithBothAskedApart) {
  const UID table = NewTable(3, 2);
  struct Case {
    const char* name;
    TextIndex at;
    UID recorded;
    // Whether the combined call is expected to succeed; it needs a cell around the marker,
    // whatever context is recorded.
    bool together;
  };
  // These indices are all read before the first marker goes in, and each marker inserts a
  // character, so an earlier case can shift the text of a later one. The checks in the loop
  // compare the marker's own answers with each other rather than with the grid address written
  // here.
  const std::vector<Case> cases = {
      {"last cell", CellStart(table, GridAddress(2, 1)), table, true},
      {"first cell", CellStart(table, GridAddress(0, 0)), table, true},
      {"a cell, recorded in the global context", CellStart(table, GridAddress(1, 0)), kRootUID, true},
      {"outside tables", Model()->GetPrimaryStoryThreadSpan() - 1, kRootUID, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UID marker = PlaceMarker(c.at, c.recorded);
    ASSERT_NE(marker, kInvalidUID);
    InterfacePtr<IZelcorFormulaLocation> location(db, marker, IID_IZELCORFORMULALOCATION);
    InterfacePtr<IZelcorContextAccess> access(db, marker, IID_IZELCORCONTEXTACCESS);
    ASSERT_TRUE(location);
    ASSERT_TRUE(access);
    ZelcorTerm* found = nullptr;
    UIDRef context;
    IDataBase* contextDataBase = nullptr;
    IPMUnknown* cell = nullptr;
    ASSERT_EQ(location->GetFormulaLocationAndContext(&found, &context, &contextDataBase, &cell) != kFalse, c.together);
    // The term and the cell are handed out as raw pointers, so both get an owner before the fatal
    // checks below, which return early when they fail.
    std::unique_ptr<ZelcorTerm> together(found);
    const InterfacePtr<IPMUnknown> heldCell(cell);
    std::unique_ptr<ZelcorTerm> apart(location->GetFormulaLocation());
    // After a kFalse result the out parameters must still be as empty as they were initialised, so
    // a caller cannot pick up half an answer.
    if (!c.together) {
      EXPECT_EQ(heldCell, nullptr);
      EXPECT_EQ(together, nullptr);
      EXPECT_EQ(context, UIDRef());
      EXPECT_EQ(contextDataBase, nullptr);
      EXPECT_EQ(apart, nullptr);
      continue;
    }
    EXPECT_EQ(context, access->GetContextRef());
    EXPECT_EQ(contextDataBase, access->GetContextDataBase());
    ASSERT_TRUE(together);
    ASSERT_TRUE(apart);
    EXPECT_TRUE(together->IsEqual(apart.get()));
    EXPECT_EQ(static_cast<ZelcorAddressTerm*>(together.get())->GetContext(),
              static_cast<ZelcorAddressTerm*>(apart.get())->GetContext());
    // The cell handed out is the one the location names.
    InterfacePtr<ICellContent> cellContent(heldCell, IID_ICELLCONTENT);
    ASSERT_TRUE(cellContent);
    // Holds for the marker recorded in the global context as well: the cell belongs to the table
    // whose text holds the marker, while the context is the recorded one.
    EXPECT_EQ(cellContent->GetTableRef(), UIDRef(db, table));
    auto* address = static_cast<ZelcorAddressTerm*>(apart.get());
    // Undoes the column offset of the address: row 2, column 2 leads back to grid cell (2, 1).
    EXPECT_EQ(cellContent->GetGridAddress(), GridAddress(address->GetRow(), address->GetColumn() - 1));
  }
}

TEST_F(ZelcorTableContextTest, AStartMarkerKeepsItsPlaceAndContextThroughSavingAndOpening) {
  const UID table = NewTable(3, 3);
  const UID marker = PlaceMarker(CellStart(table, GridAddress(1, 2)), table);
  ASSERT_NE(marker, kInvalidUID);
  std::string error;
  std::unique_ptr<DataBase> copy = DataBase::OpenFromBytes(static_cast<DataBase*>(db)->SaveToBytes(), &error);
  ASSERT_TRUE(copy) << error;
  InterfacePtr<IZelcorContextAccess> access(copy.get(), marker, IID_IZELCORCONTEXTACCESS);
  ASSERT_TRUE(access);
  // A UIDRef includes its database, so this fails if the reopened marker still refers to the
  // original document, even with the same table UID.
  EXPECT_EQ(access->GetContextRef(), UIDRef(copy.get(), table));
  InterfacePtr<IZelcorFormulaLocation> location(copy.get(), marker, IID_IZELCORFORMULALOCATION);
  std::unique_ptr<ZelcorTerm> term(location->GetFormulaLocation());
  ASSERT_TRUE(term);
  auto* address = static_cast<ZelcorAddressTerm*>(term.get());
  EXPECT_EQ(address->GetContext(), UIDRef(copy.get(), table));
  // Grid cell (1, 2) gives row 1 and, with columns counted from 1, column 3.
  EXPECT_EQ(address->GetRow(), 1);
  EXPECT_EQ(address->GetColumn(), 3);
}

}  // namespace
