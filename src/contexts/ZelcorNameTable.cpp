/*
 * Keeps an ordered list of named formula UIDs and answers FindByName from an index of positions in
 * that list. An edit marks the object dirty, changes the list and then starts a new shared
 * generation, so the next FindByName rebuilds the index before it uses a position from it.
 */
#include "src/contexts/ZelcorNameTable.h"

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorName.h"

ZelcorNameTable::ZelcorNameTable(IPMUnknown* boss)
    : CPMUnknown<IZelcorNameTable>(boss), mList(::GetDataBase(boss)), mIndex(kFalse) {}

// Lookups elsewhere may still hold answers that rest on this table, so its end makes them stale.
ZelcorNameTable::~ZelcorNameTable() { ZelcorLookupIndex::Invalidate(); }

void ZelcorNameTable::InsertName(UID name, int32 position) {
  // A position equal to the length appends, as does a negative one: with 3 entries, 3 and -1 both
  // put the name last, while 4 is refused.
  if (name == kInvalidUID || position >= mList.Length() + 1) {
    ZELCOR_LOG_FALSE("uid.IsValid() && position < (int32)mList.size() + 1");
    return;
  }
  PreDirty();
  mList.Insert(name, position < 0 ? mList.Length() : position);
  ZelcorLookupIndex::Invalidate();
}

void ZelcorNameTable::MoveName(int32 from, int32 to) {
  if (from < 0 || from >= mList.Length() || to < 0 || to >= mList.Length()) {
    ZELCOR_LOG_FALSE("from >= 0 && from < mList.size() && to >= 0 && to < mList.size()");
    return;
  }
  PreDirty();
  const UID moved = mList.At(from);
  mList.Remove(from);
  // The target counts positions after the removal: in A, B, C, D a move from 0 to 2 gives B, C, A,
  // D.
  mList.Insert(moved, to);
  ZelcorLookupIndex::Invalidate();
}

void ZelcorNameTable::RemoveName(UID name) {
  if (name == kInvalidUID) {
    ZELCOR_LOG_FALSE("uid.IsValid()");
    return;
  }
  PreDirty();
  const int32 index = mList.Location(name);
  if (index >= 0) mList.Remove(index);
  ZelcorLookupIndex::Invalidate();
}

int32 ZelcorNameTable::GetNameIndex(IZelcorName* name) {
  if (name == nullptr) return -1;
  return mList.Location(::GetUID(name));
}

UID ZelcorNameTable::GetNthNameUID(int32 i) {
  if (i < 0 || i >= mList.Length()) {
    ZELCOR_LOG_FALSE("i >= 0 && i < mList.size()");
    return kInvalidUID;
  }
  return mList.At(i);
}

IZelcorName* ZelcorNameTable::QueryNthName(int32 i) {
  if (i < 0 || i >= mList.Length()) {
    ZELCOR_LOG_FALSE("i >= 0 && i < mList.size()");
    return nullptr;
  }
  InterfacePtr<IZelcorName> calcName(mList.GetRef(i), IID_IZELCORNAME);
  ZELCOR_CHECK_NIL(calcName, nullptr);
  return calcName.forget();
}

UID ZelcorNameTable::FindByName(const WideString& name) const {
  IDataBase* db = mList.GetDataBase();
  if (db == nullptr) return kInvalidUID;
  if (!mIndex.IsCurrent()) BuildIndex();
  int32 index = mIndex.Find(name);
  // A named formula deleted or restored without a change of this table leaves the index behind; the
  // entries the answer depends on are checked, and the index is built again when one of them changed.
  const bool foundGone = index >= 0 && !db->IsValidUID(mList.At(index));
  // Entries from the broken one onward are not in the index, so a miss stands only if that entry
  // still cannot be had. A hit lies before it and needs no such test.
  const int32 broken = mIndex.GetBroken();
  const bool brokenBack =
      index < 0 && broken >= 0 && InterfacePtr<IZelcorName>(mList.GetRef(broken), IID_IZELCORNAME) != nullptr;
  if (foundGone || brokenBack) {
    BuildIndex();
    index = mIndex.Find(name);
  }
  // The miss is logged because the name may belong to the entry that stopped the walk or to one
  // behind it.
  if (index < 0 && mIndex.GetBroken() >= 0) ZELCOR_LOG_NIL("name");
  return index < 0 ? kInvalidUID : mList.At(index);
}

void ZelcorNameTable::BuildIndex() const {
  mIndex.Clear();
  for (int32 i = 0; i < mList.Length(); ++i) {
    InterfacePtr<IZelcorName> name(mList.GetRef(i), IID_IZELCORNAME);
    // Stopping instead of skipping keeps a later entry from answering to a name that the
    // unreadable one may hold first.
    if (name == nullptr) {
      mIndex.SetBroken(i);
      break;
    }
    mIndex.Add(WideString(name->GetName()), i);
  }
  mIndex.Finish();
}

// Walks the list instead of using the index, whose keys are folded: here WideString's own equality
// decides and the first match wins. An entry that cannot be had ends the search with null.
IZelcorName* ZelcorNameTable::QueryNameByName(const WideString& name) {
  for (int32 i = 0; i < mList.Length(); ++i) {
    InterfacePtr<IZelcorName> calcName(mList.GetRef(i), IID_IZELCORNAME);
    ZELCOR_CHECK_NIL(calcName, nullptr);
    if (WideString(calcName->GetName()) == name) return calcName.forget();
  }
  return nullptr;
}

void ZelcorNameTable::ReadWrite(IPMStream* stream, ImplementationID) {
  mList.ReadWriteXferObject(stream);
  if (stream->IsReading()) ZelcorLookupIndex::Invalidate();
}
