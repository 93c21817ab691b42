/*
 * Checks where spreads, pages and frames lie on the pasteboard, and that undo, saving and deleting
 * treat them as a whole. Each test gets a fresh document and builds its layout through
 * ILayoutUtils, which returns UIDs; the tests then read the results back through the utilities or
 * through interfaces opened on those UIDs. Frame bounds are given in the coordinates of their
 * spread, while Bounds returns pasteboard coordinates, so the two differ by the spread's own
 * offset.
 */
#include <gtest/gtest.h>

#include "host/db/DataBase.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/layout/IFrameUtils.h"
#include "host/layout/IGeometry.h"
#include "host/layout/IHierarchy.h"
#include "host/layout/ILayoutUtils.h"
#include "host/layout/ISpread.h"
#include "host/layout/ISpreadList.h"
#include "host/layout/ITransform.h"
#include "host/layout/LayoutIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/services/UtilsBoss.h"

namespace {

// db is taken from document, so document must stay declared before it.
struct LayoutFixture : testing::Test {
  IDocument* document = DocumentUtils::NewDocument("layout");
  IDataBase* db = ::GetDataBase(document);
  InterfacePtr<ILayoutUtils> layout{static_cast<ILayoutUtils*>(UtilsBoss::QueryUtils(IID_ILAYOUTUTILS))};

  ~LayoutFixture() override { DocumentUtils::CloseDocument(document); }

  PMRect Bounds(UID item) { return layout->GetPasteboardBounds(UIDRef(db, item)); }
  int32 Ordinal(UID item) { return layout->GetLayoutOrdinal(UIDRef(db, item)); }
};

// A failure in here is reported at these lines and not at the caller's, so a test that calls it in
// a loop needs SCOPED_TRACE to tell the cases apart.
void ExpectRect(const PMRect& actual, PMReal left, PMReal top, PMReal right, PMReal bottom) {
  EXPECT_DOUBLE_EQ(actual.Left(), left);
  EXPECT_DOUBLE_EQ(actual.Top(), top);
  EXPECT_DOUBLE_EQ(actual.Right(), right);
  EXPECT_DOUBLE_EQ(actual.Bottom(), bottom);
}

TEST_F(LayoutFixture, SpreadsStackDownwardsWithTheirPagesSideBySide) {
  ASSERT_TRUE(layout);
  const UID first = layout->NewSpread(db, 1, 100.0, 200.0);
  const UID second = layout->NewSpread(db, 2, 100.0, 200.0);
  ASSERT_NE(first, kInvalidUID);
  InterfacePtr<ISpreadList> spreads(db, kRootUID, IID_ISPREADLIST);
  ASSERT_TRUE(spreads);
  EXPECT_EQ(spreads->GetSpreadCount(), 2);
  EXPECT_EQ(spreads->GetNthSpreadUID(1), second);
  InterfacePtr<ISpread> spread(db, second, IID_ISPREAD);
  ASSERT_EQ(spread->GetNumPages(), 2);
  InterfacePtr<IGeometry> rightPage(db, spread->GetNthPageUID(1), IID_IGEOMETRY);
  // Page geometry is relative to the spread: the right page starts at x = 100, the width of the
  // left one, and its top is 0 although the spread itself lies at 236.
  ExpectRect(rightPage->GetPathBoundingBox(), 100.0, 0.0, 200.0, 200.0);
  ExpectRect(Bounds(first), 0.0, 0.0, 100.0, 200.0);
  // Below the first spread with the pasteboard's gap of 36 between them.
  ExpectRect(Bounds(second), 0.0, 236.0, 200.0, 436.0);

  EXPECT_EQ(layout->NewSpread(db, 0), kInvalidUID) << "a spread needs a page";
  EXPECT_EQ(layout->NewSpread(nullptr, 1), kInvalidUID);
}

TEST_F(LayoutFixture, FramesHaveBoundsOnThePasteboardAndAnOrdinalPerPage) {
  const UID first = layout->NewSpread(db, 1, 100.0, 200.0);
  const UID second = layout->NewSpread(db, 2, 100.0, 200.0);
  // Ordinals count pages through the whole document, so the second spread's pages are 1 and 2. The
  // frame's centre picks the page by its x: (90 + 110) / 2 = 100 is the border and goes left, and
  // -50 goes to the nearest page. The tops add the second spread's offset: 236 + 150 = 386 and 236
  // + 10 = 246.
  struct Row {
    const char* name;
    UID spread;
    PMRect bounds;  // in the spread
    PMReal pasteboardTop;
    int32 ordinal;
  } rows[] = {
      {"first page", first, PMRect(10, 20, 60, 80), 20.0, 0},
      {"left page of the second spread", second, PMRect(10, 150, 60, 190), 386.0, 1},
      {"right page of the second spread, above the left one's frame", second, PMRect(110, 10, 190, 30), 246.0, 2},
      {"centre on the border belongs to the left page", second, PMRect(90, 10, 110, 30), 246.0, 1},
      {"pasteboard left of the second spread", second, PMRect(-80, 10, -20, 30), 246.0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const UID frame = layout->NewGraphicFrame(UIDRef(db, row.spread), row.bounds);
    ASSERT_NE(frame, kInvalidUID);
    EXPECT_DOUBLE_EQ(Bounds(frame).Top(), row.pasteboardTop);
    EXPECT_DOUBLE_EQ(Bounds(frame).Width(), row.bounds.Width());
    EXPECT_EQ(Ordinal(frame), row.ordinal);
  }
  // What is not a frame gets -1 instead of an ordinal, so a caller must test for it before using
  // the result as a page index.
  EXPECT_EQ(Ordinal(first), -1) << "a spread is no frame";
  EXPECT_EQ(Ordinal(UID(9999)), -1);
  EXPECT_EQ(layout->NewGraphicFrame(UIDRef(db, kRootUID), PMRect(0, 0, 1, 1)), kInvalidUID);
}

TEST_F(LayoutFixture, MovingAFrameChangesItsBoundsAndOrdinalAndUndoes) {
  const UID spread = layout->NewSpread(db, 2, 100.0, 200.0);
  const UID frame = layout->NewGraphicFrame(UIDRef(db, spread), PMRect(10, 10, 50, 50));
  db->ClearUndo();
  // Taken after the frame exists and before the move, to show that undo brings back the saved form
  // byte for byte and not just the visible bounds.
  const std::vector<uint8> before = db->SaveToBytes();

  db->BeginTransaction("move");
  InterfacePtr<ITransform> transform(db, frame, IID_ITRANSFORM);
  transform->Translate(100.0, 5.0);
  db->EndTransaction();
  ExpectRect(Bounds(frame), 110.0, 15.0, 150.0, 55.0);
  // The move takes the frame's centre from x = 30 to 130, past the page border at 100, so the
  // ordinal goes from 0 to 1 with no other call.
  EXPECT_EQ(Ordinal(frame), 1);

  ASSERT_TRUE(db->Undo());
  ExpectRect(Bounds(frame), 10.0, 10.0, 50.0, 50.0);
  EXPECT_EQ(db->SaveToBytes(), before);
}

TEST_F(LayoutFixture, TheLayoutSurvivesSavingAndOpening) {
  const UID spread = layout->NewSpread(db, 2, 100.0, 200.0);
  layout->NewSpread(db, 1, 100.0, 200.0);
  const UID frame = layout->NewGraphicFrame(UIDRef(db, spread), PMRect(120, 10, 150, 50));
  std::string error;
  // UIDs keep their values through saving, so frame and spread can be looked up in the copy as
  // they are. The utilities work on whichever database the UIDRef names.
  std::unique_ptr<DataBase> copy = DataBase::OpenFromBytes(db->SaveToBytes(), &error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(layout->GetLayoutOrdinal(UIDRef(copy.get(), frame)), 1);
  ExpectRect(layout->GetPasteboardBounds(UIDRef(copy.get(), frame)), 120.0, 10.0, 150.0, 50.0);
  InterfacePtr<IHierarchy> hierarchy(copy.get(), frame, IID_IHIERARCHY);
  // The parent is the spread and not the page: a frame belongs to a page only by its position.
  EXPECT_EQ(hierarchy->GetParentUID(), spread);
}

TEST_F(LayoutFixture, DeletingASpreadDeletesItsPagesAndFrames) {
  const UID spread = layout->NewSpread(db, 1);
  const UID frame = layout->NewGraphicFrame(UIDRef(db, spread), PMRect(0, 0, 10, 10));
  InterfacePtr<ISpread> pages(db, spread, IID_ISPREAD);
  const UID page = pages->GetNthPageUID(0);
  // The page's UID is read while the spread still exists, and the interface on the spread is let
  // go before the spread is deleted.
  pages.reset();
  ASSERT_TRUE(db->DeleteUID(spread));
  EXPECT_FALSE(db->IsValidUID(frame));
  EXPECT_FALSE(db->IsValidUID(page));
}

TEST_F(LayoutFixture, FrameUtilitiesTellTextFramesFromOthers) {
  InterfacePtr<IFrameUtils> frames(static_cast<IFrameUtils*>(UtilsBoss::QueryUtils(IID_IFRAMEUTILS)));
  ASSERT_TRUE(frames);
  const UID spread = layout->NewSpread(db, 1);
  InterfacePtr<IPMUnknown> graphic(db, layout->NewGraphicFrame(UIDRef(db, spread), PMRect(0, 0, 10, 10)),
                                   IID_IHIERARCHY);
  EXPECT_FALSE(frames->IsTextFrame(graphic));
  InterfacePtr<IPMUnknown> spreadItem(db, spread, IID_IHIERARCHY);
  EXPECT_FALSE(frames->IsTextFrame(spreadItem));
  // Null is a valid question with the answer false, so callers can pass the result of a failed
  // lookup.
  EXPECT_FALSE(frames->IsTextFrame(nullptr));
}

}  // namespace
