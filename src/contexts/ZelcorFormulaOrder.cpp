/*
 * Builds comparable keys for formulas from where their start markers stand in the document.
 * ReadSpot opens the formula and finds its story, start index and enclosing table; GetPlace and
 * MakePlace turn such a spot into the text half of a key, and AddLayout fills in the layout half
 * afterwards, since it finds the story through the key. Story layouts and table anchors are
 * remembered in the object, so one instance serves many formulas but does not notice later changes
 * to either.
 */
#include "src/contexts/ZelcorFormulaOrder.h"

#include <tuple>

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/layout/IFrameList.h"
#include "host/layout/IGeometry.h"
#include "host/layout/ILayoutUtils.h"
#include "host/layout/ITransform.h"
#include "host/layout/LayoutIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/tables/ITableUtils.h"
#include "host/tables/TableIDs.h"
#include "host/text/IOwnedItem.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "src/celltext/IZelcorFormulaTextThread.h"
#include "src/common/ZelcorLog.h"

bool ZelcorFormulaOrder::Key::operator<(const Key& other) const {
  // The flags are 0 for data that was read, so ascending order puts missing data last. Position
  // comes before start: a cell formula starting at 900 in a table anchored at 40 compares as (40,
  // 900) and precedes a formula of the same story at (50, 50), while formulas of one table tie on
  // 40 and fall back to their starts.
  return std::tie(mPlaced, mLaidOut, mOrdinal, mHasTop, mTop, mStory, mPosition, mStart) <
         std::tie(other.mPlaced, other.mLaidOut, other.mOrdinal, other.mHasTop, other.mTop, other.mStory,
                  other.mPosition, other.mStart);
}

ZelcorFormulaOrder::Key ZelcorFormulaOrder::GetKey(UID formula) {
  Key key;
  // On failure the key keeps its defaults, so all unplaced formulas compare equal and no layout is
  // looked up for a story that is not known.
  if (GetPlace(formula, &key)) AddLayout(&key);
  return key;
}

void ZelcorFormulaOrder::AddLayout(Key* key) {
  const StoryLayout layout = ReadLayout(UID(key->mStory));
  key->mLaidOut = layout.mLaidOut;
  key->mOrdinal = layout.mOrdinal;
  key->mHasTop = layout.mHasTop;
  key->mTop = layout.mTop;
}

bool ZelcorFormulaOrder::GetPlace(UID formula, Key* key, bool quiet) {
  *key = Key();
  Spot spot;
  int32 anchor = -1;
  if (!ReadSpot(formula, &spot, quiet, &anchor)) return false;
  key->mPlaced = 0;
  key->mStory = spot.mStory.Get();
  key->mStart = spot.mStart;
  // ReadSpot sets the table here only when its model opened; otherwise the formula counts at its
  // own start.
  key->mPosition = spot.mTable != kInvalidUID ? anchor : spot.mStart;
  return true;
}

bool ZelcorFormulaOrder::GetSpot(UID formula, Spot* spot, bool quiet) {
  return ReadSpot(formula, spot, quiet, nullptr);
}

bool ZelcorFormulaOrder::ReadSpot(UID formula, Spot* spot, bool quiet, int32* anchor) {
  *spot = Spot();
  if (mDataBase == nullptr) return false;
  InterfacePtr<IZelcorFormulaTextThread> formulaTextThread(mDataBase, formula, IID_IZELCORFORMULATEXTTHREAD);
  if (formulaTextThread == nullptr) {
    if (!quiet) ZELCOR_LOG_NIL("formulaTextThread");
    return false;
  }
  // The checked lookup of the start logs what is missing; the story is then read from the start marker
  // itself, since the list asks for keys on every insertion and the index is the costly part.
  InterfacePtr<IOwnedItem> startMarker(formulaTextThread, IID_IOWNEDITEM);
  // Stays -1 when no marker is found, which skips the text model query below and ends in the
  // failure return.
  TextIndex start = -1;
  if (!quiet) {
    start = formulaTextThread->GetStart();
  } else if (startMarker != nullptr) {
    start = startMarker->GetTextIndex();
  }
  InterfacePtr<ITextModel> textModel(start >= 0 && startMarker != nullptr ? startMarker->QueryTextModel() : nullptr);
  if (textModel == nullptr || startMarker == nullptr) {
    if (!quiet) ZELCOR_LOG_NIL("textModel");
    return false;
  }
  spot->mStory = startMarker->GetTextModelUID();
  spot->mStart = start;
  // A marker is no anchor character, so its table is the one whose cell's thread holds it, as the table
  // utilities would find it; the thread is asked for directly.
  const UID threadUID = textModel->GetStoryThreadUID(start);
  InterfacePtr<ICellContent> cell(threadUID != kInvalidUID
                                      ? InterfacePtr<ICellContent>(mDataBase, threadUID, IID_ICELLCONTENT)
                                      : InterfacePtr<ICellContent>());
  if (cell != nullptr) {
    const UIDRef tableRef = cell->GetTableRef();
    // Without a request for the anchor the cell's table reference is enough, and the table itself
    // is not opened.
    if (anchor == nullptr) {
      spot->mTable = tableRef.GetUID();
    } else {
      InterfacePtr<ITableModel> table(tableRef, IID_ITABLEMODEL);
      InterfacePtr<ITableUtils> tableUtils(static_cast<ITableUtils*>(UtilsBoss::QueryUtils(IID_ITABLEUTILS)));
      if (table != nullptr) {
        spot->mTable = ::GetUID(table);
        if (tableUtils != nullptr) *anchor = TableAnchor(tableUtils, table);
      }
    }
  }
  return true;
}

bool ZelcorFormulaOrder::MakePlace(UID story, TextIndex start, UID table, Key* key) {
  *key = Key();
  // A refused place leaves the key at its defaults, thus unplaced.
  if (mDataBase == nullptr || start < 0) return false;
  key->mPlaced = 0;
  key->mStory = story.Get();
  key->mStart = start;
  // The start stands in as position unless the table's anchor can be read below.
  key->mPosition = start;
  if (table == kInvalidUID) return true;
  InterfacePtr<ITableUtils> tableUtils(static_cast<ITableUtils*>(UtilsBoss::QueryUtils(IID_ITABLEUTILS)));
  InterfacePtr<ITableModel> tableModel(mDataBase, table, IID_ITABLEMODEL);
  if (tableUtils != nullptr && tableModel != nullptr) key->mPosition = TableAnchor(tableUtils, tableModel);
  return true;
}

int32 ZelcorFormulaOrder::TableAnchor(ITableUtils* tableUtils, const ITableModel* table) {
  const UID tableUID = ::GetUID(table);
  // The anchor is the same for each formula of a table, so only the first one pays for the
  // conversion.
  auto found = mTableAnchors.find(tableUID);
  if (found == mTableAnchors.end())
    found = mTableAnchors.emplace(tableUID, tableUtils->TableToPrimaryTextIndex(table)).first;
  return found->second;
}

ZelcorFormulaOrder::StoryLayout ZelcorFormulaOrder::ReadLayout(UID story) {
  auto found = mLayouts.find(story);
  if (found != mLayouts.end()) return found->second;
  // The defaults put a story without a frame list after those that have one; this result is
  // remembered too, so its log entry is made once per object.
  StoryLayout layout;
  InterfacePtr<IFrameList> frameList(mDataBase, story, IID_IFRAMELIST);
  if (frameList == nullptr) {
    ZELCOR_LOG_NIL("frameList");
  } else {
    layout.mLaidOut = 0;
    const UID frame = frameList->GetNthFrameUID(0);
    InterfacePtr<ILayoutUtils> layoutUtils(static_cast<ILayoutUtils*>(UtilsBoss::QueryUtils(IID_ILAYOUTUTILS)));
    layout.mOrdinal = layoutUtils != nullptr ? layoutUtils->GetLayoutOrdinal(UIDRef(mDataBase, frame)) : -1;
    InterfacePtr<IGeometry> geometry(mDataBase, frame, IID_IGEOMETRY);
    InterfacePtr<ITransform> transform(mDataBase, frame, IID_ITRANSFORM);
    // Without a top edge mHasTop stays 1, which places the story after those of the same ordinal
    // whose top was read.
    if (geometry == nullptr || transform == nullptr) {
      ZELCOR_LOG_NIL("geometry");
    } else {
      layout.mHasTop = 0;
      // The box is taken in pasteboard coordinates because tops in each frame's own coordinates
      // could not be compared between frames.
      layout.mTop = geometry->GetBBox(InnerToPasteboardMatrix(transform)).Top();
    }
  }
  mLayouts[story] = layout;
  return layout;
}
