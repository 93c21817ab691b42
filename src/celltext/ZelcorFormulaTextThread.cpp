#include "src/celltext/ZelcorFormulaTextThread.h"

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/InterfacePtr.h"
#include "host/text/IOwnedItem.h"
#include "host/text/ITextModel.h"
#include "host/text/TextIDs.h"
#include "host/text/TextIterator.h"
#include "src/celltext/IZelcorFormulaOtherMarkerData.h"
#include "src/common/ZelcorLog.h"

IOwnedItem* ZelcorFormulaTextThread::QueryStartOwnedItem() {
  InterfacePtr<IOwnedItem> ownedItem(this, IID_IOWNEDITEM);
  ZELCOR_CHECK_NIL(ownedItem, nullptr);
  ZELCOR_CHECK(ownedItem->GetDiskPage() != kInvalidUID, nullptr);
  return ownedItem.forget();
}

IOwnedItem* ZelcorFormulaTextThread::QueryEndOwnedItem() {
  InterfacePtr<IZelcorFormulaOtherMarkerData> markerLink(this, IID_IZELCORFORMULAOTHERMARKERDATA);
  ZELCOR_CHECK_NIL(markerLink, nullptr);
  const UID endMarker = markerLink->GetOtherMarkerUID();
  IDataBase* db = ::GetDataBase(this);
  ZELCOR_CHECK_NIL(db, nullptr);
  // A link that was never set, or names a deleted marker, finds no end.
  if (endMarker == kInvalidUID || !db->IsValidUID(endMarker)) {
    ZELCOR_LOG_NIL("endOwnedItem");
    return nullptr;
  }
  InterfacePtr<IOwnedItem> endOwnedItem(db, endMarker, IID_IOWNEDITEM);
  ZELCOR_CHECK_NIL(endOwnedItem, nullptr);
  ZELCOR_CHECK(endOwnedItem->GetDiskPage() != kInvalidUID, nullptr);
  return endOwnedItem.forget();
}

UIDRef ZelcorFormulaTextThread::GetTextModelRef() {
  InterfacePtr<IOwnedItem> ownedItem(QueryStartOwnedItem());
  if (!ownedItem) return UIDRef::gNull;
  return UIDRef(::GetDataBase(this), ownedItem->GetTextModelUID());
}

ITextModel* ZelcorFormulaTextThread::QueryTextModel() {
  InterfacePtr<IOwnedItem> ownedItem(QueryStartOwnedItem());
  if (!ownedItem) return nullptr;
  return ownedItem->QueryTextModel();
}

int32 ZelcorFormulaTextThread::GetStart() {
  InterfacePtr<IOwnedItem> ownedItem(QueryStartOwnedItem());
  if (!ownedItem) return -1;
  return ownedItem->GetTextIndex();
}

int32 ZelcorFormulaTextThread::GetEnd() {
  InterfacePtr<IOwnedItem> endOwnedItem(QueryEndOwnedItem());
  if (!endOwnedItem) return -1;
  return endOwnedItem->GetTextIndex();
}

int32 ZelcorFormulaTextThread::GetLength() {
  InterfacePtr<IOwnedItem> ownedItem(QueryStartOwnedItem());
  if (!ownedItem) return -1;
  InterfacePtr<IOwnedItem> endOwnedItem(QueryEndOwnedItem());
  if (!endOwnedItem) return -1;
  const TextIndex start = ownedItem->GetTextIndex();
  const TextIndex end = endOwnedItem->GetTextIndex();
  if (start < 0 || end < 0) return -1;
  return end + 1 - start;
}

WideString ZelcorFormulaTextThread::GetString() {
  WideString shown;
  InterfacePtr<ITextModel> textModel(QueryTextModel());
  if (!textModel) {
    ZELCOR_LOG_NIL("textModel");
    return shown;
  }
  const TextIndex start = GetStart();
  const TextIndex end = GetEnd();
  // A span with a lost or misplaced marker shows nothing rather than text from outside it.
  if (start < 0 || end <= start || end > textModel->TotalLength()) return shown;
  for (TextIterator iter(textModel, start + 1), last(textModel, end); iter != last; ++iter) shown.Append(*iter);
  return shown;
}
