/*
 * Keeps the ordered UID list of contexts and answers name lookups through an index of list
 * positions built on demand. Registering, unregistering and reading from a stream change the list
 * and invalidate the index, and the next lookup rebuilds it. Lookups also check the entries their
 * answer rests on, because a context can vanish or return without the list changing.
 */
#include "src/contexts/ZelcorContextMgr.h"

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContext.h"

ZelcorContextMgr::ZelcorContextMgr(IPMUnknown* boss)
    : CPMUnknown<IZelcorContextMgr>(boss), mList(::GetDataBase(boss)), mIndex(kTrue) {
  // The root comes first, so the global context has index 0 and wins when a table context carries
  // the same name.
  mList.Append(kRootUID);
}

ZelcorContextMgr::~ZelcorContextMgr() { ZelcorLookupIndex::Invalidate(); }

void ZelcorContextMgr::RegisterContext(UID uid) {
  if (uid == kInvalidUID) {
    ZELCOR_LOG_FALSE("uid.IsValid()");
    return;
  }
  if (mList.Contains(uid)) return;
  // Called before the list changes, and only after the early returns, so a repeated registration
  // leaves the object clean.
  PreDirty();
  mList.Append(uid);
  ZelcorLookupIndex::Invalidate();
}

void ZelcorContextMgr::UnregisterContext(UID uid) {
  if (uid == kInvalidUID) {
    ZELCOR_LOG_FALSE("uid.IsValid()");
    return;
  }
  const int32 index = mList.Location(uid);
  if (index < 0) return;
  PreDirty();
  mList.Remove(index);
  // Removal shifts later positions: taking 40 out of 1, 40, 57 moves 57 from 2 to 1, so indexed
  // positions no longer hold.
  ZelcorLookupIndex::Invalidate();
}

IZelcorContext* ZelcorContextMgr::QueryNthContext(int32 i) {
  if (i < 0 || i >= mList.Length()) {
    ZELCOR_LOG_FALSE("i >= 0 && i < mList.size()");
    return nullptr;
  }
  InterfacePtr<IZelcorContext> context(mList.GetRef(i), IID_IZELCORCONTEXT);
  ZELCOR_CHECK_NIL(context, nullptr);
  return context.forget();
}

UID ZelcorContextMgr::GetNthContextUID(int32 i) {
  if (i < 0 || i >= mList.Length()) {
    ZELCOR_LOG_FALSE("i >= 0 && i < mList.size()");
    return kInvalidUID;
  }
  return mList.At(i);
}

ClassID ZelcorContextMgr::GetNthContextClass(int32 i) {
  if (mList.GetDataBase() == nullptr || i < 0 || i >= mList.Length()) {
    ZELCOR_LOG_FALSE("mList.GetDataBase() != nil && i >= 0 && i < mList.size()");
    return kInvalidClass;
  }
  return mList.GetDataBase()->GetClass(mList.At(i));
}

int32 ZelcorContextMgr::GetContextIndex(IZelcorContext* context) const {
  if (context == nullptr) return -1;
  return mList.Location(::GetUID(context));
}

IZelcorContext* ZelcorContextMgr::QueryContextByName(const WideString& name) {
  const int32 index = FindIndexByName(name);
  if (index < 0) return nullptr;
  InterfacePtr<IZelcorContext> context(mList.GetRef(index), IID_IZELCORCONTEXT);
  ZELCOR_CHECK_NIL(context, nullptr);
  return context.forget();
}

UID ZelcorContextMgr::FindByName(const WideString& name) {
  const int32 index = FindIndexByName(name);
  return index < 0 ? kInvalidUID : mList.At(index);
}

int32 ZelcorContextMgr::FindIndexByName(const WideString& name) {
  IDataBase* db = mList.GetDataBase();
  if (db == nullptr) return -1;
  if (!mIndex.IsCurrent()) BuildIndex();
  int32 index = mIndex.Find(name);
  // A context deleted or restored without a registration change leaves the index behind; the entries
  // the answer depends on are checked, and the index is built again when one of them changed.
  const bool foundGone = index >= 0 && !db->IsValidUID(mList.At(index));
  // The broken position matters only when the name was not found, since a match found before it
  // stands regardless.
  const int32 broken = mIndex.GetBroken();
  const bool brokenBack =
      index < 0 && broken >= 0 && InterfacePtr<IZelcorContext>(mList.GetRef(broken), IID_IZELCORCONTEXT) != nullptr;
  if (foundGone || brokenBack) {
    BuildIndex();
    index = mIndex.Find(name);
  }
  // Logged only for a failed search that the unusable context cut short.
  if (index < 0 && mIndex.GetBroken() >= 0) ZELCOR_LOG_NIL("context");
  return index;
}

void ZelcorContextMgr::BuildIndex() {
  mIndex.Clear();
  for (int32 i = 0; i < mList.Length(); ++i) {
    InterfacePtr<IZelcorContext> context(mList.GetRef(i), IID_IZELCORCONTEXT);
    if (context == nullptr) {
      mIndex.SetBroken(i);
      // Stopping here hides later names: if 40 in 1, 40, 57 has no context, only position 0 is
      // indexed, broken is 1, and a search for the name of 57 gives -1 until 40 is back.
      break;
    }
    mIndex.Add(WideString(context->GetName()), i);
  }
  mIndex.Finish();
}

void ZelcorContextMgr::ReadWrite(IPMStream* stream, ImplementationID) {
  mList.ReadWriteXferReference(stream);
  // Reading replaces the list, so positions indexed earlier may point at other contexts; writing
  // leaves them valid.
  if (stream->IsReading()) ZelcorLookupIndex::Invalidate();
}
