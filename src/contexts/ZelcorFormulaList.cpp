#include "src/contexts/ZelcorFormulaList.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/layout/LayoutIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/tables/TableIDs.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContextAccess.h"
#include "src/contexts/ZelcorFormulaOrder.h"
#include "src/engine/IZelcorFormula.h"

ZelcorFormulaList::ZelcorFormulaList(IPMUnknown* boss)
    : CPMUnknown<IZelcorFormulaList>(boss), mUIDList(::GetDataBase(boss)) {}

// One change of the list: a formula put in or taken out at an index, or the whole order replaced.
class ZelcorFormulaList::ListDelta : public UndoDelta {
 public:
  // kTouched changes nothing; it keeps a removal of an unlisted formula marking the document changed.
  enum Kind { kInserted, kRemoved, kReplaced, kTouched };
  ListDelta(Kind kind, UID formula, int32 index) : mKind(kind), mFormula(formula), mIndex(index) {}
  explicit ListDelta(std::vector<UID> previous) : mKind(kReplaced), mPrevious(std::move(previous)) {}

  std::unique_ptr<UndoDelta> Apply(IPMUnknown* implementation) override {
    auto* list = static_cast<ZelcorFormulaList*>(implementation);
    switch (mKind) {
      case kInserted: {
        // The index is trusted only when it still holds the formula; otherwise it is looked up.
        int32 at = mIndex;
        if (!(at >= 0 && at < list->mUIDList.Length() && list->mUIDList.At(at) == mFormula))
          at = list->mMembers.Contains(mFormula) ? list->mUIDList.Location(mFormula) : -1;
        if (at >= 0) list->RemoveAt(at);
        return std::make_unique<ListDelta>(kRemoved, mFormula, at >= 0 ? at : mIndex);
      }
      case kRemoved: {
        const int32 at = std::max(0, std::min(mIndex, list->mUIDList.Length()));
        if (!list->mMembers.Contains(mFormula)) list->InsertAt(mFormula, at);
        return std::make_unique<ListDelta>(kInserted, mFormula, at);
      }
      case kTouched:
        return std::make_unique<ListDelta>(kTouched, mFormula, mIndex);
      case kReplaced:
        break;
    }
    std::vector<UID> current = list->mUIDList.GetUIDs();
    list->ReplaceAll(std::move(mPrevious));
    return std::make_unique<ListDelta>(std::move(current));
  }

 private:
  Kind mKind;
  UID mFormula = kInvalidUID;
  int32 mIndex = 0;
  std::vector<UID> mPrevious;
};

bool ZelcorFormulaList::MemberSet::Insert(UID uid) {
  const uint32 value = uid.Get();
  if (value >= kDenseLimit) return mSparse.insert(uid).second;
  if (value >= mDense.size())
    mDense.resize(std::min<size_t>(kDenseLimit, std::max<size_t>(value + 1, 2 * mDense.size())));
  if (mDense[value]) return false;
  mDense[value] = true;
  return true;
}

void ZelcorFormulaList::MemberSet::Erase(UID uid) {
  const uint32 value = uid.Get();
  if (value >= kDenseLimit) {
    mSparse.erase(uid);
  } else if (value < mDense.size()) {
    mDense[value] = false;
  }
}

void ZelcorFormulaList::MemberSet::Clear() {
  mDense.clear();
  mSparse.clear();
}

void ZelcorFormulaList::RecordDelta(std::unique_ptr<UndoDelta> delta) {
  HostRecordUndoDelta(mBoss, this, std::move(delta));
}

void ZelcorFormulaList::InsertAt(UID formula, int32 index, const ZelcorFormulaOrder::Key* key) {
  mUIDList.Insert(formula, index);
  mMembers.Insert(formula);
  if (key != nullptr) KeepKey(formula, *key);
  mContextCacheValid = kFalse;
}

void ZelcorFormulaList::RemoveAt(int32 index) {
  mMembers.Erase(mUIDList.At(index));
  mKeys.erase(mUIDList.At(index));
  mUIDList.Remove(index);
  mContextCacheValid = kFalse;
}

void ZelcorFormulaList::ReplaceAll(std::vector<UID> uids) {
  mUIDList.Clear();
  mMembers.Clear();
  for (UID uid : uids) {
    if (mMembers.Insert(uid)) mUIDList.Append(uid);
  }
  mKeys.clear();
  mContextCacheValid = kFalse;
}

namespace {

// The stored data that a formula's key is read from.
constexpr ImplementationID kKeyData[] = {kTextModelImpl,           kStoryListImpl,   kTableModelImpl,
                                         kTableOwnedItemImpl,      kCellContentImpl, kZelcorFormulaOwnedItemImpl,
                                         kSpreadListImpl,          kSpreadImpl,      kGeometryImpl,
                                         kTransformImpl,           kHierarchyImpl,   kFrameListImpl,
                                         kMultiColumnTextFrameImpl};

}  // namespace

uint64 ZelcorFormulaList::KeyStamp() const {
  IDataBase* db = mUIDList.GetDataBase();
  if (db == nullptr) return 0;
  // The counts only grow, so an equal sum means that none of them moved.
  uint64 sum = 1;
  for (ImplementationID id : kKeyData) sum += db->GetChangeCount(id);
  return sum;
}

void ZelcorFormulaList::RefreshKeys() { mKeyStamp = KeyStamp(); }

void ZelcorFormulaList::KeepKey(UID formula, const ZelcorFormulaOrder::Key& key) {
  KeptKey& kept = mKeys[formula];
  kept.mKey = key;
  kept.mStamp = mKeyStamp;
}

const ZelcorFormulaOrder::Key& ZelcorFormulaList::KeyAt(ZelcorFormulaOrder& order, int32 index) {
  const UID uid = mUIDList.At(index);
  KeptKey& kept = mKeys[uid];
  // A formula deleted since is read again, which tells that its place is gone.
  IDataBase* db = mUIDList.GetDataBase();
  if (kept.mStamp != mKeyStamp || mKeyStamp == 0 || db == nullptr || db->GetClass(uid) == kInvalidClass) {
    kept.mKey = order.GetKey(uid);
    kept.mStamp = mKeyStamp;
  }
  return kept.mKey;
}

namespace {

// Whether a formula at the spot goes after one at the other spot of its story.
bool FollowsInStory(ZelcorFormulaOrder& order, const ZelcorFormulaOrder::Spot& spot,
                    const ZelcorFormulaOrder::Spot& other) {
  if (spot.mTable == other.mTable) return !(spot.mStart < other.mStart);
  ZelcorFormulaOrder::Key key;
  ZelcorFormulaOrder::Key otherKey;
  return order.MakePlace(spot.mStory, spot.mStart, spot.mTable, &key) &&
         order.MakePlace(other.mStory, other.mStart, other.mTable, &otherKey) && !(key < otherKey);
}

}  // namespace

void ZelcorFormulaList::Add(UID formula, const Placed* placed) {
  const bool recording = HostIsRecordingUndo(mBoss);
  // A listed formula is taken out and put back where it belongs now.
  if (mMembers.Contains(formula)) {
    const int32 old = mUIDList.Location(formula);
    RemoveAt(old);
    if (recording) RecordDelta(std::make_unique<ListDelta>(ListDelta::kRemoved, formula, old));
  }
  ZelcorFormulaOrder order(mUIDList.GetDataBase());
  const int32 count = mUIDList.Length();
  ZelcorFormulaOrder::Spot spot;
  const bool placeRead =
      placed != nullptr ? mUIDList.GetDataBase() != nullptr && placed->start >= 0 : order.GetSpot(formula, &spot, true);
  if (placed != nullptr) spot = ZelcorFormulaOrder::Spot{placed->story, placed->start, placed->table};
  bool refreshed = false;
  if (count > 0 && placeRead) {
    const UID last = mUIDList.At(count - 1);
    // A kept key of the last formula that still holds answers below as it is.
    auto kept = mKeys.find(last);
    if (kept != mKeys.end()) {
      RefreshKeys();
      refreshed = true;
    }
    // Formulas mostly come in reading order, the new one after the last of its own story: two formulas of
    // one story are ordered by their places alone, so neither key needs the story's layout, and two of
    // one table by their starts alone, which spares the table's anchor.
    ZelcorFormulaOrder::Spot lastSpot;
    if ((kept == mKeys.end() || kept->second.mStamp != mKeyStamp) && order.GetSpot(last, &lastSpot, true) &&
        spot.mStory == lastSpot.mStory && FollowsInStory(order, spot, lastSpot)) {
      InsertAt(formula, count);
      if (recording) RecordDelta(std::make_unique<ListDelta>(ListDelta::kInserted, formula, count));
      return;
    }
  }
  // The list is in reading order, so the new place is found by halving: a formula goes after every
  // formula it does not precede, which keeps equal places in the order they were added.
  if (!refreshed) RefreshKeys();
  ZelcorFormulaOrder::Key key;
  if (placeRead && order.MakePlace(spot.mStory, spot.mStart, spot.mTable, &key)) {
    order.AddLayout(&key);
  } else {
    key = order.GetKey(formula);
  }
  int32 low = 0;
  int32 high = count;
  if (high > 0 && !(key < KeyAt(order, high - 1))) low = high;
  while (low < high) {
    const int32 middle = low + (high - low) / 2;
    if (key < KeyAt(order, middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  InsertAt(formula, low, &key);
  if (recording) RecordDelta(std::make_unique<ListDelta>(ListDelta::kInserted, formula, low));
}

void ZelcorFormulaList::RemoveFormula(UID formula) {
  if (!mMembers.Contains(formula)) {
    if (HostIsRecordingUndo(mBoss)) RecordDelta(std::make_unique<ListDelta>(ListDelta::kTouched, formula, 0));
    return;
  }
  const int32 old = mUIDList.Location(formula);
  RemoveAt(old);
  if (HostIsRecordingUndo(mBoss)) RecordDelta(std::make_unique<ListDelta>(ListDelta::kRemoved, formula, old));
}

void ZelcorFormulaList::Sort() {
  // Each key is read once; the stable sort keeps formulas of equal place in the order they had.
  RefreshKeys();
  ZelcorFormulaOrder order(mUIDList.GetDataBase());
  std::vector<std::pair<ZelcorFormulaOrder::Key, UID>> keyed;
  keyed.reserve(mUIDList.GetUIDs().size());
  for (int32 i = 0; i < mUIDList.Length(); ++i) keyed.emplace_back(KeyAt(order, i), mUIDList.At(i));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const std::pair<ZelcorFormulaOrder::Key, UID>& a,
                      const std::pair<ZelcorFormulaOrder::Key, UID>& b) { return a.first < b.first; });
  std::vector<UID> sorted;
  sorted.reserve(keyed.size());
  for (const auto& entry : keyed) sorted.push_back(entry.second);
  if (HostIsRecordingUndo(mBoss)) RecordDelta(std::make_unique<ListDelta>(mUIDList.GetUIDs()));
  ReplaceAll(std::move(sorted));
  // The keys just read hold for the new order as well.
  for (const auto& entry : keyed) KeepKey(entry.second, entry.first);
}

UID ZelcorFormulaList::GetNthFormulaUID(int32 i) {
  if (!(i >= 0 && i < mUIDList.Length())) {
    ZELCOR_LOG_FALSE("i >= 0 && i < mUIDList.size()");
    return kInvalidUID;
  }
  return mUIDList.At(i);
}

IZelcorFormula* ZelcorFormulaList::QueryNthFormula(int32 i) {
  if (!(i >= 0 && i < mUIDList.Length())) {
    ZELCOR_LOG_FALSE("i >= 0 && i < mUIDList.size()");
    return nullptr;
  }
  IDataBase* db = mUIDList.GetDataBase();
  if (db == nullptr) return nullptr;
  return static_cast<IZelcorFormula*>(db->Instantiate(mUIDList.At(i), IID_IZELCORFORMULA));
}

int32 ZelcorFormulaList::GetFormulaIndex(UID formula) {
  if (!mMembers.Contains(formula)) return -1;
  return mUIDList.Location(formula);
}

void ZelcorFormulaList::RebuildContextCache() {
  mContextCache.clear();
  IDataBase* db = mUIDList.GetDataBase();
  for (UID uid : mUIDList.GetUIDs()) {
    InterfacePtr<IZelcorContextAccess> contextAccess;
    if (db != nullptr) contextAccess = InterfacePtr<IZelcorContextAccess>(db, uid, IID_IZELCORCONTEXTACCESS);
    if (contextAccess == nullptr) {
      ZELCOR_LOG_NIL("contextAccess");
      continue;
    }
    const UID context = contextAccess->GetContextUID();
    auto found = mContextCache.find(context);
    if (found == mContextCache.end())
      found = mContextCache.emplace(context, UIDList(contextAccess->GetContextDataBase())).first;
    found->second.Append(uid);
  }
  mContextCacheValid = kTrue;
}

const UIDList* ZelcorFormulaList::FindContextList(UID context) {
  if (!mContextCacheValid) RebuildContextCache();
  auto found = mContextCache.find(context);
  return found == mContextCache.end() ? nullptr : &found->second;
}

UIDList ZelcorFormulaList::GetContextFormulaList(UID context) {
  const UIDList* list = FindContextList(context);
  return list != nullptr ? *list : UIDList(mUIDList.GetDataBase());
}

int32 ZelcorFormulaList::GetContextFormulaCount(UID context) {
  const UIDList* list = FindContextList(context);
  return list != nullptr ? list->Length() : 0;
}

UID ZelcorFormulaList::GetContextNthFormulaUID(UID context, int32 i) {
  const UIDList* list = FindContextList(context);
  if (!(list != nullptr && i >= 0 && i < list->Length())) {
    ZELCOR_LOG_FALSE("i >= 0 && i < mContextCache[contextUID].size()");
    return kInvalidUID;
  }
  return list->At(i);
}

IZelcorFormula* ZelcorFormulaList::QueryContextNthFormula(UID context, int32 i) {
  const UIDList* list = FindContextList(context);
  if (!(list != nullptr && i >= 0 && i < list->Length())) {
    ZELCOR_LOG_FALSE("i >= 0 && i < mContextCache[contextUID].size()");
    return nullptr;
  }
  IDataBase* db = list->GetDataBase();
  if (db == nullptr) return nullptr;
  return static_cast<IZelcorFormula*>(db->Instantiate(list->At(i), IID_IZELCORFORMULA));
}

int32 ZelcorFormulaList::GetContextFormulaIndex(UID context, UID formula) {
  const UIDList* list = FindContextList(context);
  return list != nullptr ? list->Location(formula) : -1;
}

void ZelcorFormulaList::ReadWrite(IPMStream* stream, ImplementationID) {
  mUIDList.ReadWriteXferReference(stream);
  if (!stream->IsReading()) return;
  // A damaged document may list a formula twice; the list keeps its first place.
  const std::vector<UID> read = mUIDList.GetUIDs();
  mUIDList.Clear();
  mMembers.Clear();
  for (UID uid : read) {
    if (mMembers.Insert(uid)) mUIDList.Append(uid);
  }
  mKeys.clear();
  mContextCacheValid = kFalse;
}
