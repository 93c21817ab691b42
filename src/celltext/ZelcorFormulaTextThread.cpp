/*
 * Locates a formula's span by asking two owned items for their text indexes: this object's own for
 * the start, and the one named by the marker link for the end. Indexes are looked up at each call
 * and so follow edits, except between HoldSpan and ReleaseSpan, when the public readers answer
 * from the held values. Model pointers returned by the Query methods carry a reference that the
 * caller must release.
 */
#include "src/celltext/ZelcorFormulaTextThread.h"

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/InterfacePtr.h"
#include "host/text/IOwnedItem.h"
#include "host/text/ITextModel.h"
#include "host/text/TextIDs.h"
#include "src/celltext/IZelcorFormulaOtherMarkerData.h"
#include "src/common/ZelcorLog.h"

// The owned item's index is read once: it is the costly part, and a bound item is one with an index.
IOwnedItem* ZelcorFormulaTextThread::QueryStartOwnedItem(TextIndex* index) {
  InterfacePtr<IOwnedItem> ownedItem(this, IID_IOWNEDITEM);
  ZELCOR_CHECK_NIL(ownedItem, nullptr);
  *index = ownedItem->GetTextIndex();
  if (*index < 0) {
    ZELCOR_LOG_FALSE("ownedItem->GetDiskPage() != kInvalidUID");
    return nullptr;
  }
  return ownedItem.forget();
}

// Go by the returned item, not the index: a marker outside the text gives nil after its negative
// index has already been written.
IOwnedItem* ZelcorFormulaTextThread::QueryEndOwnedItem(TextIndex* index) {
  InterfacePtr<IZelcorFormulaOtherMarkerData> markerLink(this, IID_IZELCORFORMULAOTHERMARKERDATA);
  ZELCOR_CHECK_NIL(markerLink, nullptr);
  const UID endMarker = markerLink->GetOtherMarkerUID();
  // The link is a bare UID, so it is resolved in this object's own database; both markers must
  // live there.
  IDataBase* db = ::GetDataBase(this);
  ZELCOR_CHECK_NIL(db, nullptr);
  // A link that was never set, or names a deleted marker, finds no end.
  if (endMarker == kInvalidUID || !db->IsValidUID(endMarker)) {
    ZELCOR_LOG_NIL("endOwnedItem");
    return nullptr;
  }
  InterfacePtr<IOwnedItem> endOwnedItem(db, endMarker, IID_IOWNEDITEM);
  ZELCOR_CHECK_NIL(endOwnedItem, nullptr);
  *index = endOwnedItem->GetTextIndex();
  if (*index < 0) {
    ZELCOR_LOG_FALSE("endOwnedItem->GetDiskPage() != kInvalidUID");
    return nullptr;
  }
  return endOwnedItem.forget();
}

UIDRef ZelcorFormulaTextThread::GetTextModelRef() {
  if (mHeldModel != nullptr) return ::GetUIDRef(mHeldModel);
  TextIndex start = -1;
  InterfacePtr<IOwnedItem> ownedItem(QueryStartOwnedItem(&start));
  if (!ownedItem) return UIDRef::gNull;
  return UIDRef(::GetDataBase(this), ownedItem->GetTextModelUID());
}

ITextModel* ZelcorFormulaTextThread::QueryTextModel() {
  if (mHeldModel != nullptr) {
    mHeldModel->AddRef();
    return mHeldModel;
  }
  TextIndex start = -1;
  InterfacePtr<IOwnedItem> ownedItem(QueryStartOwnedItem(&start));
  if (!ownedItem) return nullptr;
  return ownedItem->QueryTextModel();
}

int32 ZelcorFormulaTextThread::GetStart() {
  if (mHeldModel != nullptr) return mHeldStart;
  TextIndex start = -1;
  InterfacePtr<IOwnedItem> ownedItem(QueryStartOwnedItem(&start));
  return ownedItem ? start : -1;
}

int32 ZelcorFormulaTextThread::GetEnd() {
  if (mHeldModel != nullptr) return mHeldEnd;
  TextIndex end = -1;
  InterfacePtr<IOwnedItem> endOwnedItem(QueryEndOwnedItem(&end));
  return endOwnedItem ? end : -1;
}

// Counts both markers: start 10 and end 15 give 15 + 1 - 10 = 6, with four characters between
// them. Adjacent markers give 2, the shortest whole span, and -1 means that a marker was not
// found.
int32 ZelcorFormulaTextThread::GetLength() {
  if (mHeldModel != nullptr) return mHeldEnd + 1 - mHeldStart;
  TextIndex start = -1;
  InterfacePtr<IOwnedItem> ownedItem(QueryStartOwnedItem(&start));
  if (!ownedItem) return -1;
  TextIndex end = -1;
  InterfacePtr<IOwnedItem> endOwnedItem(QueryEndOwnedItem(&end));
  if (!endOwnedItem) return -1;
  return end + 1 - start;
}

// A lost start gives nil, but a lost end still gives the model and the start, with *end at -1.
// Callers must therefore check *end as well as the result.
ITextModel* ZelcorFormulaTextThread::QuerySpan(TextIndex* start, TextIndex* end) {
  if (mHeldModel != nullptr) {
    *start = mHeldStart;
    *end = mHeldEnd;
    mHeldModel->AddRef();
    return mHeldModel;
  }
  *start = -1;
  *end = -1;
  InterfacePtr<IOwnedItem> ownedItem(QueryStartOwnedItem(start));
  if (!ownedItem) return nullptr;
  InterfacePtr<IOwnedItem> endOwnedItem(QueryEndOwnedItem(end));
  if (!endOwnedItem) *end = -1;
  return ownedItem->QueryTextModel();
}

ITextModel* ZelcorFormulaTextThread::QueryStart(TextIndex* start) {
  if (mHeldModel != nullptr) {
    *start = mHeldStart;
    mHeldModel->AddRef();
    return mHeldModel;
  }
  *start = -1;
  // Asks the owned item directly instead of through QueryStartOwnedItem, so an unbound start
  // marker is not logged here.
  InterfacePtr<IOwnedItem> ownedItem(this, IID_IOWNEDITEM);
  if (ownedItem == nullptr) return nullptr;
  const TextIndex index = ownedItem->GetTextIndex();
  if (index < 0) return nullptr;
  ITextModel* textModel = ownedItem->QueryTextModel();
  // Set only together with a model, so a start of 0 or more means that the result is not nil.
  if (textModel != nullptr) *start = index;
  return textModel;
}

WideString ZelcorFormulaTextThread::GetString() {
  WideString shown;
  TextIndex start = -1;
  TextIndex end = -1;
  InterfacePtr<ITextModel> textModel(QuerySpan(&start, &end));
  if (!textModel) {
    ZELCOR_LOG_NIL("textModel");
    return shown;
  }
  return ReadShown(textModel, start, end);
}

WideString ZelcorFormulaTextThread::ReadShown(ITextModel* textModel, TextIndex start, TextIndex end) {
  // A span with a lost or misplaced marker shows nothing rather than text from outside it.
  if (textModel == nullptr || start < 0 || end <= start || end > textModel->TotalLength()) return WideString();
  // With start 10 and end 15 this reads four characters from 11, leaving out both markers; with
  // end 11 it reads none.
  return textModel->GetText(start + 1, end - start - 1);
}

void ZelcorFormulaTextThread::HoldSpan(ITextModel* textModel, TextIndex start, TextIndex end) {
  // Only a whole span is held: a lost marker is looked for, and logged, as ever.
  if (textModel == nullptr || start < 0 || end <= start) return;
  // No reference is taken, so the holder must keep the model alive and its text unedited until
  // ReleaseSpan, or the readers give stale positions. Holds do not nest: a second one replaces the
  // first.
  mHeldModel = textModel;
  mHeldStart = start;
  mHeldEnd = end;
}

// After a refused hold with nothing held this changes nothing, so callers can pair the two calls
// without checking.
void ZelcorFormulaTextThread::ReleaseSpan() {
  mHeldModel = nullptr;
  mHeldStart = -1;
  mHeldEnd = -1;
}
