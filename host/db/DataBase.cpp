/*
 * Holds a document's objects by UID, records changes so that they can be taken back, and turns the
 * whole into bytes and back. A change is recorded in the open transaction's step, or in a loose
 * step when none is open; closing either moves it to the undo list. Undo, Redo and
 * AbortTransaction all run actions backwards through ApplyStep, which builds the inverse step as
 * it goes. Nested levels share one action list divided by mMarks, and level serials tell whether a
 * piece of data was captured already.
 */
#include "host/db/DataBase.h"

#include <algorithm>
#include <boost/crc.hpp>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "host/db/IPMStream.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/PlugIn.h"
#include "host/object/SmallBlocks.h"

namespace {
constexpr uint8 kMagic[4] = {'Z', 'D', 'O', 'C'};
constexpr int32 kHostFormatVersion = 1;
// Bounds that keep a damaged header from asking for absurd allocations.
constexpr int32 kMaxPlugIns = 1024;
}  // namespace

IPMUnknown* HostInstantiate(IDataBase* db, UID uid, PMIID interfaceID) {
  if (db == nullptr || uid == kInvalidUID) return nullptr;
  return db->Instantiate(uid, interfaceID);
}

bool16 UIDRef::ExistsInDB() const { return mDataBase != nullptr && mDataBase->IsValidUID(mUID); }

const UIDRef UIDRef::gNull;

// The root goes straight into the table without an undo record, so a new database starts with
// nothing to undo. Further objects are numbered from 2.
std::unique_ptr<DataBase> DataBase::New(ClassID rootClass, const std::string& name) {
  std::unique_ptr<DataBase> db(new DataBase());
  db->mName = name;
  db->SetClass(kRootUID, rootClass);
  db->mNextUID = 2;
  db->mLevelFirstUIDs[0] = db->mNextUID;
  return db;
}

namespace {
// Never destroyed: databases held by other statics go away after it would. Each live database has a
// serial of its own, so that a new database at a freed one's address is not taken for it.
std::map<const IDataBase*, uint64>& LiveDataBases() {
  static auto* live = new std::map<const IDataBase*, uint64>();
  return *live;
}
// Starts at 1, since FindLiveSerial answers 0 for a database that is not live.
uint64 gNextSerial = 1;
}  // namespace

DataBase::DataBase() { LiveDataBases()[this] = gNextSerial++; }

uint64 DataBase::GetNextSerial() { return gNextSerial; }

// A hit is remembered in sLastLive and sLastLiveSerial; a miss leaves them as they were.
uint64 DataBase::FindLiveSerial(const IDataBase* db) {
  if (db == nullptr) return 0;
  auto found = LiveDataBases().find(db);
  if (found == LiveDataBases().end()) return 0;
  sLastLive = db;
  sLastLiveSerial = found->second;
  return sLastLiveSerial;
}

DataBase::~DataBase() {
  LiveDataBases().erase(this);
  // The remembered address must not outlive the database, as a later one may be created at the
  // same place.
  if (sLastLive == this) sLastLive = nullptr;
  // Detach first so that implementations going away mark nothing dirty.
  std::vector<HostBoss*> bosses;
  bosses.reserve(mObjectCount);
  // The table lets go of its bosses before the first is detached, so that code running during the
  // teardown finds none through it.
  ForEachEntry([&](ObjectEntry& entry) {
    if (entry.boss != nullptr) bosses.push_back(entry.boss);
    entry.boss = nullptr;
  });
  // All are detached before the first is released, because releasing one may run code that reaches
  // another.
  for (HostBoss* boss : bosses) boss->Detach();
  for (HostBoss* boss : bosses) boss->Release();
}

// Switches from the small array to the hash table: the keys held so far move over with their
// serials, and then the new key gets its slot there.
uint32& DataBase::KeySet::SlotAfterFew(uint64 key) {
  mTableOn = true;
  const size_t few = mSize;
  mSize = 0;
  for (size_t i = 0; i < few; ++i) SlotInTable(mFew[i].key) = mFew[i].serial;
  return SlotInTable(key);
}

void DataBase::KeySet::Grow() {
  std::vector<Entry> old;
  old.swap(mTable);
  // The size has to be a power of two, because mMask picks a slot by the low bits: growing from 64
  // gives 128 slots, mask 127 and 7 bits.
  const size_t size = std::max<size_t>(4 * kFew, old.size() * 2);
  mTable.assign(size, Entry{0, 0, 0});
  mMask = size - 1;
  mBits = 0;
  while ((size_t{1} << mBits) < size) ++mBits;
  const uint32 epoch = mEpoch;
  mEpoch = 1;
  for (const Entry& entry : old) {
    // A slot is in use only if its stamp equals the current epoch; others are leftovers from
    // before a Clear and are dropped here.
    if (entry.epoch != epoch) continue;
    // On a collision the next slot is tried, wrapping at the end of the table. The search ends
    // because the new table has more slots than the old one had entries.
    size_t i = Home(entry.key);
    while (mTable[i].epoch == 1) i = (i + 1) & mMask;
    mTable[i] = Entry{entry.key, entry.serial, 1};
  }
}

// Raising the epoch empties the table without touching its slots, so the cost of a clear does not
// grow with the number of slots.
void DataBase::KeySet::Clear() {
  if (mTableOn) {
    // A table grown large by one big step is let go rather than kept for every later step.
    if (mTable.size() > (size_t{1} << 16)) {
      mTable = std::vector<Entry>();
      mMask = 0;
      mBits = 0;
      mEpoch = 1;
    } else if (++mEpoch == 0) {
      // The epoch has wrapped to 0, the stamp of blank slots. The table is wiped and counting
      // restarts at 1, or blank and very old slots would count as used.
      std::fill(mTable.begin(), mTable.end(), Entry{0, 0, 0});
      mEpoch = 1;
    }
    mTableOn = false;
  }
  mSize = 0;
}

// Returns true when the key still has to be captured for the current level. Say the outer level
// has serial 2 and the inner 3: a key captured by the outer has 2, so the inner captures it again
// and logs the 2. Once the inner has ended, the key's 3 is not below 2, and the outer level
// captures nothing more for it.
bool DataBase::LevelAdd(uint64 key) {
  const size_t depth = mMarks.size();
  const uint32 serial = mLevelSerials[depth];
  uint32& slot = mDirtied.Slot(key);
  if (slot >= serial) return false;
  // Aborting the outermost level forgets every key at once.
  if (depth >= 2) mDirtyLog.emplace_back(key, slot);
  slot = serial;
  return true;
}

void DataBase::ClearDirtied() {
  mDirtied.Clear();
  mDirtyLog.clear();
  mNextLevelSerial = 2;
  // Objects made up to now no longer belong to the current step, so later changes to them outside
  // a transaction have to be recorded.
  mLevelFirstUIDs[0] = mNextUID;
}

DataBase::ObjectEntry* DataBase::FindFarEntry(uint32 value) {
  auto found = mFarObjects.find(value);
  return found == mFarObjects.end() ? nullptr : &found->second;
}

// Expects a UID at or past the table's end; a smaller one would make the unsigned difference wrap.
// With 100 entries the gap may be up to 4296: UID 4396 extends the table to 4397 entries, while
// UID 5000 goes to mFarObjects.
DataBase::ObjectEntry& DataBase::AddEntryBeyond(uint32 value) {
  // Far beyond the table: kept aside, so that a file with a stray huge UID does not fill memory.
  if (value - mObjects.size() > 2 * mObjects.size() + 4096) return mFarObjects[value];
  // Resizing may move the table, so references to its entries taken earlier no longer hold.
  mObjects.resize(size_t{value} + 1);
  // Far entries that the table now covers move into it, since lookups below its size go to the
  // table.
  for (auto it = mFarObjects.begin(); it != mFarObjects.end() && it->first <= value;) {
    mObjects[it->first] = it->second;
    it = mFarObjects.erase(it);
  }
  return mObjects[value];
}

void DataBase::SetClass(UID uid, ClassID classID) {
  ObjectEntry& entry = AddEntry(uid);
  // The count changes only when the entry gains or loses a class. Adding size_t(-1) to an unsigned
  // count takes one away, so 5 becomes 4.
  if (entry.classID.IsValid() != classID.IsValid()) mObjectCount += classID.IsValid() ? 1 : size_t(-1);
  entry.classID = classID;
}

template <class F>
void DataBase::ForEachEntry(F&& visit) {
  for (size_t i = 0; i < mObjects.size(); ++i) visit(mObjects[i]);
  // A far entry may move into the table while visiting; go on from the next UID.
  for (uint32 next = static_cast<uint32>(mObjects.size());;) {
    auto found = mFarObjects.lower_bound(next);
    if (found == mFarObjects.end()) break;
    next = found->first + 1;
    visit(found->second);
    // After the highest 32-bit UID the increment wraps to 0; without this test the walk would
    // start over.
    if (next == 0) break;
  }
}

HostBoss* DataBase::FindBoss(UID uid) const {
  const ObjectEntry* entry = FindEntry(uid);
  return entry != nullptr ? entry->boss : nullptr;
}

// Returns the object's one boss, made on first need. The caller gets no reference of its own: the
// boss stays until RemoveObject or the destructor gives up the database's.
HostBoss* DataBase::MakeBoss(UID uid, ClassID classID) {
  ObjectEntry& entry = AddEntry(uid);
  if (entry.boss != nullptr) return entry.boss;
  entry.boss = HostBoss::Make(classID, this, uid);
  entry.boss->AddRef();  // the database's reference
  return entry.boss;
}

UID DataBase::NewUID(ClassID classID) {
  // An undefined class is refused before a UID is used up or anything is recorded.
  if (!ClassRegistry::Instance().IsDefined(classID)) return kInvalidUID;
  BeforeChange();
  const UID uid(mNextUID++);
  // UIDs are never reused: the entry is empty.
  AddEntry(uid).classID = classID;
  ++mObjectCount;
  // The record holds the way back, so creating an object is recorded as its removal.
  Record(Action(Action::kRemoveObject, uid, classID, kInvalidImpl));
  return uid;
}

ClassID DataBase::GetClass(UID uid) const {
  const ObjectEntry* entry = FindEntry(uid);
  return entry != nullptr ? entry->classID : kInvalidClass;
}

IPMUnknown* DataBase::Instantiate(UID uid, PMIID interfaceID) {
  // Most objects asked for have their boss made already.
  if (uid.Get() < mObjects.size()) {
    const ObjectEntry& entry = mObjects[uid.Get()];
    // An entry has a boss only while it has a class.
    if (entry.boss != nullptr) return entry.boss->QueryInterface(interfaceID);
  }
  return InstantiateNew(uid, interfaceID);
}

// Handles what the quick path passes on: far objects and objects whose boss is not made yet. A UID
// without a class gives null.
IPMUnknown* DataBase::InstantiateNew(UID uid, PMIID interfaceID) {
  const ObjectEntry* entry = FindEntry(uid);
  if (entry == nullptr || !entry->classID.IsValid()) return nullptr;
  HostBoss* boss = entry->boss != nullptr ? entry->boss : MakeBoss(uid, entry->classID);
  return boss->QueryInterface(interfaceID);
}

// UIDs come out ascending, the table's first and then the sorted far ones, which lie beyond it.
// SaveToBytes writes the objects in this order.
std::vector<UID> DataBase::GetObjectUIDs() const {
  std::vector<UID> uids;
  uids.reserve(mObjectCount);
  for (size_t i = 0; i < mObjects.size(); ++i) {
    if (mObjects[i].classID.IsValid()) uids.push_back(UID(static_cast<uint32>(i)));
  }
  for (const auto& entry : mFarObjects) {
    if (entry.second.classID.IsValid()) uids.push_back(UID(entry.first));
  }
  return uids;
}

// Has each persistent implementation write itself into a stream of its own. The result is a copy
// that outlives the boss, as undoing a deletion needs.
std::unique_ptr<std::map<ImplementationID, std::vector<uint8>>> DataBase::CaptureObject(HostBoss* boss) {
  auto data = std::make_unique<std::map<ImplementationID, std::vector<uint8>>>();
  for (ImplementationID id : boss->GetPersistentImplementations()) {
    MemoryStream stream;
    boss->ReadWriteImplementation(id, &stream);
    (*data)[id] = stream.TakeBytes();
  }
  return data;
}

namespace {
// A writing stream that only notes the objects an implementation owns.
class OwnedObjectCollector : public MemoryStream {
 public:
  void XferObject(UID& value) override {
    if (value != kInvalidUID) mOwned.push_back(value);
  }
  std::vector<UID> mOwned;
};
}  // namespace

// Walks ownership depth first and adds an object after the ones it owns. If 5 owns 6 and 7, and 6
// owns 8, the result is 8, 6, 7, 5. The seen set ends cycles and keeps an object with two owners
// from being listed twice.
void DataBase::CollectOwned(UID uid, std::vector<UID>* into, std::set<UID>* seen) {
  if (!seen->insert(uid).second || GetClass(uid) == kInvalidClass) return;
  HostBoss* boss = MakeBoss(uid, GetClass(uid));
  // Holds the boss while its implementations run and the walk goes deeper.
  boss->AddRef();
  for (ImplementationID id : boss->GetPersistentImplementations()) {
    OwnedObjectCollector collector;
    boss->ReadWriteImplementation(id, &collector);
    for (UID owned : collector.mOwned) CollectOwned(owned, into, seen);
  }
  boss->Release();
  into->push_back(uid);
}

bool16 DataBase::DeleteUID(UID uid) {
  if (uid == kRootUID || GetClass(uid) == kInvalidClass) return kFalse;
  std::vector<UID> doomed;  // owned objects first, the owner last
  std::set<UID> seen;
  CollectOwned(uid, &doomed, &seen);
  BeforeChange();
  // Actions are undone in reverse, so owners come back before what they own: deleting 8, 6, 7, 5
  // is undone as 5, 7, 6, 8.
  for (UID victim : doomed) {
    HostBoss* boss = MakeBoss(victim, GetClass(victim));
    Action action(Action::kRestoreObject, victim, GetClass(victim), kInvalidImpl);
    // The data must be captured before RemoveObject, which detaches and releases the boss.
    auto data = CaptureObject(boss);
    // The object's data goes: what was derived from it holds no longer.
    for (const auto& implementation : *data) ++ChangeCount(implementation.first);
    action.SetData(std::move(data));
    RemoveObject(victim);
    Record(std::move(action));
  }
  return kTrue;
}

void DataBase::RemoveObject(UID uid) {
  ObjectEntry* entry = FindEntry(uid);
  if (entry == nullptr) return;
  if (entry->classID.IsValid()) --mObjectCount;
  // Kept aside because the entry is blanked, and a far one erased, before the boss goes. Anything
  // that looks the object up during the teardown finds it gone.
  HostBoss* boss = entry->boss;
  *entry = ObjectEntry();
  if (uid.Get() >= mObjects.size()) mFarObjects.erase(uid.Get());
  if (boss == nullptr) return;
  boss->Detach();
  boss->Release();
}

// The result is the implementation's own count plus the number of actions applied by undo, redo
// and abort. With 3 and 2 it is 5, and undoing one more action gives 6 for all implementations
// alike, so derived data is seen as outdated after an undo too.
uint64 DataBase::GetChangeCount(ImplementationID implementation) const {
  RecentCount& recent = Recent(implementation);
  if (recent.count != nullptr && recent.id == implementation) return mAppliedCount + *recent.count;
  auto found = mChangeCounts.find(implementation);
  if (found == mChangeCounts.end()) return mAppliedCount;
  // Caches a pointer into mChangeCounts, whose elements must therefore keep their addresses when
  // others are added.
  recent = RecentCount{implementation, const_cast<uint64*>(&found->second)};
  return mAppliedCount + found->second;
}

// Has to be called before the data changes, because the snapshot taken here is the state that undo
// returns to.
void DataBase::PreDirty(const HostBoss* boss, ImplementationID id) {
  // Counted before the once-per-step filter: every change counts, not only the first of a step.
  ++ChangeCount(id);
  // While actions are applied, Apply builds the inverses itself; recording here as well would
  // store the change twice.
  if (mApplying) return;
  BeforeChange();
  mModified = kTrue;
  // An object made at the open level needs no record: taking the level back removes it.
  if (boss->GetUID().Get() >= mLevelFirstUIDs[mMarks.size()]) return;
  RecordFirstChange(boss, id);
}

void DataBase::RecordFirstChange(const HostBoss* boss, ImplementationID id) {
  if (LevelAdd(DirtyKey(boss->GetUID(), id))) RecordSnapshot(boss, id);
}

uint64& DataBase::FindChangeCount(ImplementationID id) {
  RecentCount& recent = Recent(id);
  recent = RecentCount{id, &mChangeCounts[id]};
  return *recent.count;
}

// Stores the implementation's whole current data, so one snapshot covers all its later changes at
// the same level.
void DataBase::RecordSnapshot(const HostBoss* boss, ImplementationID id) {
  MemoryStream stream;
  boss->ReadWriteImplementation(id, &stream);
  Action action(Action::kSetData, boss->GetUID(), boss->GetClass(), id);
  action.SetBytes(stream.GetData(), stream.GetSize());
  Record(std::move(action));
}

// Adds an action at each call, without the once-per-level filter of PreDirty, since a delta takes
// back only its own change. A null delta is counted as a change but not recorded.
void DataBase::RecordDelta(const HostBoss* boss, ImplementationID id, std::unique_ptr<UndoDelta> delta) {
  ++ChangeCount(id);
  if (mApplying || delta == nullptr) return;
  BeforeChange();
  // Record, filled in place.
  mModified = kTrue;
  if (!mRedo.empty()) ClearRedo();
  (mMarks.empty() ? mLoose : mOpen).actions.Add().BecomeDelta(boss->GetUID(), boss->GetClass(), id, std::move(delta));
}

const UndoDelta* DataBase::GetLastDelta(const HostBoss* boss, ImplementationID id) const {
  const ActionList& actions = mMarks.empty() ? mLoose.actions : mOpen.actions;
  const size_t levelStart = mMarks.empty() ? 0 : mMarks.back();
  // Only the newest action of the innermost level qualifies. With the level's mark at 3 and 3
  // actions in the list, the last one belongs to the outer level, and aborting the inner would not
  // take it back, so the answer is null.
  if (mApplying || actions.size() <= levelStart) return nullptr;
  const Action& last = actions.back();
  if (last.kind != Action::kDelta || last.uid != boss->GetUID() || last.implementation != id) return nullptr;
  return last.GetDelta();
}

// Carries out one action and returns the action that reverses it. The payload may be moved out on
// the way, so an action is good for one application.
DataBase::Action DataBase::Apply(Action& action) {
  ++mAppliedCount;
  switch (action.kind) {
    case Action::kRemoveObject: {
      Action inverse(Action::kRestoreObject, action.uid, GetClass(action.uid), kInvalidImpl);
      // The inverse needs the object's data, which is out of reach once the object is removed.
      if (HostBoss* boss = MakeBoss(action.uid, GetClass(action.uid))) inverse.SetData(CaptureObject(boss));
      RemoveObject(action.uid);
      return inverse;
    }
    case Action::kRestoreObject: {
      // The class comes first: the object counts as existing only with one, and its boss is made
      // from it.
      SetClass(action.uid, action.classID);
      HostBoss* boss = MakeBoss(action.uid, action.classID);
      if (Action::ObjectData* data = action.GetData()) {
        for (auto& entry : *data) boss->SetStoredData(entry.first, std::move(entry.second));
      }
      return Action(Action::kRemoveObject, action.uid, action.classID, kInvalidImpl);
    }
    case Action::kSetData: {
      Action inverse(Action::kSetData, action.uid, action.classID, action.implementation);
      HostBoss* boss = FindBoss(action.uid);
      if (boss == nullptr && GetClass(action.uid) != kInvalidClass) boss = MakeBoss(action.uid, GetClass(action.uid));
      // With the object gone nothing is applied, and the inverse carries no bytes.
      if (boss == nullptr) return inverse;
      MemoryStream current;
      // The current data is saved for the inverse before the old bytes are read over it.
      boss->ReadWriteImplementation(action.implementation, &current);
      inverse.SetBytes(current.GetData(), current.GetSize());
      const uint8* bytes = action.GetBytes();
      const size_t count = action.GetByteCount();
      if (boss->HasImplementation(action.implementation)) {
        MemoryStream old(bytes, count);
        boss->ReadWriteImplementation(action.implementation, &old);
      } else {
        // An implementation the boss does not have at hand cannot read the bytes now, so they are
        // left with the boss as stored data.
        boss->SetStoredData(action.implementation, std::vector<uint8>(bytes, bytes + count));
      }
      return inverse;
    }
    case Action::kDelta: {
      // Steps apply in reverse order, so the object is in the state the delta was recorded against.
      HostBoss* boss = FindBoss(action.uid);
      if (boss == nullptr && GetClass(action.uid) != kInvalidClass) boss = MakeBoss(action.uid, GetClass(action.uid));
      IPMUnknown* implementation = boss != nullptr ? boss->GetImplementation(action.implementation) : nullptr;
      // A delta that cannot be applied is handed back unchanged, so it keeps its place in the
      // inverse step.
      if (implementation == nullptr || action.GetDelta() == nullptr) return std::move(action);
      Action inverse(Action::kDelta, action.uid, action.classID, action.implementation);
      inverse.SetDelta(action.GetDelta()->Apply(implementation));
      return inverse;
    }
  }
  return std::move(action);
}

// Runs the actions from last to first and lists the inverses in the order they arise. A step A, B,
// C is undone as C, B, A; its inverse, also run backwards, redoes A, B, C.
DataBase::Step DataBase::ApplyStep(Step& step) {
  Step inverse;
  inverse.name = step.name;
  inverse.mergeWithPrevious = step.mergeWithPrevious;
  mApplying = true;
  step.actions.ForEachReversed([&](Action& action) { inverse.actions.push_back(Apply(action)); });
  mApplying = false;
  // This holds for undo as well: going back to the state last saved still leaves the document
  // marked modified.
  if (!step.actions.empty()) mModified = kTrue;
  return inverse;
}

// The kind tells what the payload is and how to free it, so it must not change while a payload is
// held.
void DataBase::Action::FreePayload() {
  switch (kind) {
    case kRestoreObject:
      delete static_cast<ObjectData*>(mPayload);
      break;
    case kSetData:
      // The size given back must equal the size SetBytes took.
      SmallBlocks::Give(mPayload, kBytesStart + GetByteCount());
      break;
    case kDelta:
      delete static_cast<UndoDelta*>(mPayload);
      break;
    case kRemoveObject:
      break;
  }
  mPayload = nullptr;
}

void DataBase::Action::SetData(std::unique_ptr<ObjectData> data) {
  // Frees the old payload under its old kind, before the kind is replaced.
  Free();
  kind = kRestoreObject;
  mPayload = data.release();
}

void DataBase::Action::SetBytes(const uint8* bytes, size_t count) {
  Free();
  kind = kSetData;
  // Empty data is kept as no payload at all.
  if (count == 0) return;
  // The few bytes of most changes go to the host's small blocks, not to the heap.
  auto* payload = static_cast<uint8*>(SmallBlocks::Take(kBytesStart + count));
  // The block begins with the byte count, from which its size is worked out again when it is
  // freed; the data follows at kBytesStart.
  std::memcpy(payload, &count, sizeof(count));
  std::memcpy(payload + kBytesStart, bytes, count);
  mPayload = payload;
}

// Replaces the first chunk's array by one of the given capacity, which must not be below the
// number of actions in use.
void DataBase::ActionList::Regrow(size_t capacity) {
  Chunk& chunk = mChunks.front();
  std::unique_ptr<Action[]> actions(new Action[capacity]);
  for (size_t i = 0; i < chunk.count; ++i) actions[i] = std::move(chunk.actions[i]);
  chunk.actions = std::move(actions);
  chunk.capacity = capacity;
}

// The first chunk starts at 16 actions and doubles up to kChunk; after that whole chunks are
// added, so a long step grows without moving the actions it already holds.
void DataBase::ActionList::PushBackGrowing(Action&& action) {
  if (mChunks.empty()) {
    mChunks.emplace_back();
    Regrow(16);
  } else if (mChunks.size() == 1 && mChunks.front().capacity < kChunk) {
    // The first chunk grows as a vector does, up to the size of the others.
    Regrow(std::min(kChunk, 2 * mChunks.front().capacity));
  } else {
    Chunk chunk;
    chunk.actions.reset(new Action[kChunk]);
    chunk.capacity = kChunk;
    mChunks.push_back(std::move(chunk));
  }
  Chunk& last = mChunks.back();
  last.actions[last.count++] = std::move(action);
  ++mSize;
}

// Prepares the first chunk only, for kChunk actions at most; a longer list goes on growing through
// PushBackGrowing.
void DataBase::ActionList::reserve(size_t count) {
  count = std::min(count, kChunk);
  if (mChunks.empty()) mChunks.emplace_back();
  if (mChunks.size() == 1 && mChunks.front().capacity < count) Regrow(count);
}

// Keeps the first chunk's memory for reuse. Overwriting its actions with blank ones frees their
// payloads now rather than at the next use.
void DataBase::ActionList::clear() {
  if (mChunks.empty()) return;
  mChunks.resize(1);
  Chunk& chunk = mChunks.front();
  for (size_t i = 0; i < chunk.count; ++i) chunk.actions[i] = Action();
  chunk.count = 0;
  mSize = 0;
}

// Moves the actions from the given index on, in order. If two chunks hold 100 and 50 actions and
// the index is 120, the second chunk is found with start 100, its actions from 20 on are moved,
// and it keeps 20. At index 100 it would be left empty and dropped.
void DataBase::ActionList::MoveTailTo(size_t from, ActionList* into) {
  if (from >= mSize) return;
  // The chunk that holds the index, and its place in it.
  size_t chunk = 0;
  size_t start = 0;
  while (start + mChunks[chunk].count <= from) start += mChunks[chunk++].count;
  for (size_t i = chunk; i < mChunks.size(); ++i) {
    Chunk& actions = mChunks[i];
    for (size_t j = i == chunk ? from - start : 0; j < actions.count; ++j)
      into->push_back(std::move(actions.actions[j]));
  }
  mChunks[chunk].count = from - start;
  // The last chunk kept holds an action, unless the list is empty now.
  mChunks.resize(mChunks[chunk].count == 0 && chunk > 0 ? chunk : chunk + 1);
  mSize = from;
}

// Changes made outside a transaction gather in one step until a transaction begins or Undo is
// called; then they become a single undo step.
void DataBase::CloseLooseStep() {
  if (mLoose.actions.empty()) return;
  mLoose.name = ShareName("Change");
  mUndo.push_back(std::move(mLoose));
  mLoose = Step();
  ClearDirtied();
}

void DataBase::BeginTransaction(const std::string& name) {
  if (mMarks.empty()) BeginStep(name);
  // The mark is the number of actions recorded so far. A level begun after 3 actions has mark 3,
  // and aborting it takes back the actions from index 3 on.
  mMarks.push_back(mOpen.actions.size());
  const size_t depth = mMarks.size();
  if (mLevelSerials.size() <= depth) AddLevel();
  // Serials are not shared between levels of a step. Two inner levels in a row may get 3 and 4, so
  // the second captures anew what the first had captured, and aborting it returns to its own
  // start.
  mLevelSerials[depth] = mNextLevelSerial++;
  // Objects from this UID on are made inside the level, so PreDirty needs no snapshots of them.
  mLevelFirstUIDs[depth] = mNextUID;
  mLogMarks[depth] = mDirtyLog.size();
}

void DataBase::BeginStep(const std::string& name) {
  // Loose changes came earlier, so they must go on the undo list below this step.
  CloseLooseStep();
  mOpen.actions.clear();
  mOpen.name = ShareName(name);
  mOpen.mergeWithPrevious = false;
  mModifiedBeforeTransaction = mModified;
}

void DataBase::AddLevel() {
  const size_t depth = mMarks.size();
  mLevelSerials.resize(depth + 1);
  mLevelFirstUIDs.resize(depth + 1);
  mLogMarks.resize(depth + 1);
}

// Ending an inner level only drops its mark: the actions stay in the open step, and aborting the
// outer level takes them back too. A call with no level open does nothing.
void DataBase::EndTransaction() {
  if (mMarks.empty()) return;
  mMarks.pop_back();
  // What the level recorded, its outer level has recorded too: its keys' serials are at least the
  // outer level's.
  if (mMarks.empty()) EndStep();
}

// Files the finished outermost step. One without actions adds nothing to the undo list, so there
// is no empty undo.
void DataBase::EndStep() {
  ClearDirtied();
  if (mOpen.actions.size() > kKeptActions) {
    // A large step hands over its chunks whole instead of having its actions moved one by one.
    mUndo.push_back(std::move(mOpen));
    mOpen = Step();
    return;
  }
  // A small step takes an exact copy of its actions; the open step keeps its memory for the next one.
  if (!mOpen.actions.empty()) {
    Step done;
    done.name = std::move(mOpen.name);
    done.mergeWithPrevious = mOpen.mergeWithPrevious;
    done.actions.reserve(mOpen.actions.size());
    mOpen.actions.ForEach([&](Action& action) { done.actions.push_back(std::move(action)); });
    mUndo.push_back(std::move(done));
  }
  mOpen.actions.clear();
  mOpen.name = nullptr;
  mOpen.mergeWithPrevious = false;
}

// Takes back the innermost level only; levels around it stay open with their actions.
void DataBase::AbortTransaction() {
  if (mMarks.empty()) return;
  const size_t mark = mMarks.back();
  Step tail;
  mOpen.actions.MoveTailTo(mark, &tail.actions);
  // The inverse step returned here is dropped, so an aborted level cannot be redone.
  ApplyStep(tail);
  // The keys the level recorded go back to what they were at its start.
  const size_t logMark = mLogMarks[mMarks.size()];
  // Goes backwards because a key may be logged more than once. If it was logged with 2 and, in a
  // deeper level, with 3, the 3 is put back first and the 2 last, which is its serial from before
  // the level.
  for (size_t i = mDirtyLog.size(); i > logMark; --i) {
    const std::pair<uint64, uint32>& entry = mDirtyLog[i - 1];
    mDirtied.Slot(entry.first) = entry.second;
  }
  mDirtyLog.resize(std::min(mDirtyLog.size(), logMark));
  // A rolled-back command that leaves its whole step empty leaves the document as unmodified as it was.
  if (mMarks.size() == 1 && mOpen.actions.empty()) mModified = mModifiedBeforeTransaction;
  // Must come last, since it removes the mark that the steps above count by.
  EndTransaction();
}

// Ties the newest closed step to the one below it, so that one Undo takes back both.
void DataBase::MergeLastStepWithPrevious() {
  if (!mUndo.empty()) mUndo.back().mergeWithPrevious = true;
}

// Refused while a transaction is open. If B and C are each merged with the step before, one call
// undoes C, B and A; A then lies on top of the redo list, where Redo starts.
bool16 DataBase::Undo() {
  if (!mMarks.empty()) return kFalse;
  // Loose changes are the newest ones, so they are closed into a step and undone first.
  CloseLooseStep();
  if (mUndo.empty()) return kFalse;
  bool more = true;
  while (more && !mUndo.empty()) {
    Step step = std::move(mUndo.back());
    mUndo.pop_back();
    more = step.mergeWithPrevious;
    mRedo.push_back(ApplyStep(step));
  }
  return kTrue;
}

bool16 DataBase::Redo() {
  if (!mMarks.empty() || mRedo.empty()) return kFalse;
  // A merged step came back with the one before it: redo them together, the earlier one first.
  do {
    Step step = std::move(mRedo.back());
    mRedo.pop_back();
    mUndo.push_back(ApplyStep(step));
  } while (!mRedo.empty() && mRedo.back().mergeWithPrevious);
  return kTrue;
}

std::string DataBase::GetUndoName() const {
  // The loose step gets its name only when closed, so the name it will have is given here.
  if (!mLoose.actions.empty()) return "Change";
  return mUndo.empty() ? std::string() : NameOf(mUndo.back());
}

// Leaves the open step alone, so a transaction in progress can still be aborted.
void DataBase::ClearUndo() {
  mUndo.clear();
  mRedo.clear();
  mLoose = Step();
  // What the loose step had recorded went with it: the next change outside a transaction records anew.
  if (mMarks.empty()) ClearDirtied();
}

// A database read from bytes answers with the versions stored in them, any other with those of the
// loaded plug-ins. An unknown plug-in gives 0 and 0, and either pointer may be null.
void DataBase::GetPlugInDataVersion(uint32 plugInID, int32* major, int32* minor) const {
  std::pair<int32, int32> version(0, 0);
  if (mOpened) {
    auto found = mFileVersions.find(plugInID);
    if (found != mFileVersions.end()) version = found->second;
  } else {
    const auto& loaded = PlugInRegistry::Instance().GetVersions();
    auto found = loaded.find(plugInID);
    if (found != loaded.end()) version = found->second;
  }
  if (major != nullptr) *major = version.first;
  if (minor != nullptr) *minor = version.second;
}

// Writes signature, format, plug-in versions, objects and checksum. Each object has its UID, class
// and implementation count, then an ID, a length and the bytes for each implementation.
// OpenFromBytes reads in this very order, so both must change together.
std::vector<uint8> DataBase::SaveToBytes() {
  MemoryStream out;
  uint8 magic[4] = {kMagic[0], kMagic[1], kMagic[2], kMagic[3]};
  out.XferBytes(magic, 4);
  int32 format = kHostFormatVersion;
  out.XferInt32(format);
  std::map<uint32, std::pair<int32, int32>> versions = PlugInRegistry::Instance().GetVersions();
  int32 plugIns = static_cast<int32>(versions.size());
  out.XferInt32(plugIns);
  for (auto& entry : versions) {
    int32 id = static_cast<int32>(entry.first);
    out.XferInt32(id);
    out.XferInt32(entry.second.first);
    out.XferInt32(entry.second.second);
  }
  // The count goes ahead of the objects, so mObjectCount must agree with GetObjectUIDs or the
  // bytes cannot be read back.
  int32 objects = static_cast<int32>(mObjectCount);
  out.XferInt32(objects);
  for (UID objectUID : GetObjectUIDs()) {
    const ClassID objectClass = GetClass(objectUID);
    int32 uid = static_cast<int32>(objectUID.Get());
    int32 classID = static_cast<int32>(objectClass.Get());
    out.XferInt32(uid);
    out.XferInt32(classID);
    HostBoss* boss = MakeBoss(objectUID, objectClass);
    const auto data = CaptureObject(boss);
    int32 count = static_cast<int32>(data->size());
    out.XferInt32(count);
    for (auto& implementation : *data) {
      int32 id = static_cast<int32>(implementation.first.Get());
      int32 length = static_cast<int32>(implementation.second.size());
      out.XferInt32(id);
      out.XferInt32(length);
      out.XferBytes(implementation.second.data(), implementation.second.size());
    }
  }
  // Computed before the checksum itself is appended, so it covers all bytes but the last four.
  boost::crc_32_type crc;
  crc.process_bytes(out.GetData(), out.GetSize());
  int32 checksum = static_cast<int32>(crc.checksum());
  out.XferInt32(checksum);
  return out.TakeBytes();
}

ErrorCode DataBase::SaveAs(const std::string& path, std::string* error) {
  // The bytes are complete before the file is opened, because opening truncates what was there.
  std::vector<uint8> bytes = SaveToBytes();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    // On failure the path and the modified flag stay as they were.
    if (error != nullptr) *error = "cannot write " + path;
    return kFailure;
  }
  mPath = path;
  mModified = kFalse;
  return kSuccess;
}

std::unique_ptr<DataBase> DataBase::Open(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error != nullptr) *error = "cannot open " + path;
    return nullptr;
  }
  std::vector<uint8> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::unique_ptr<DataBase> db = OpenFromBytes(bytes, error);
  if (db) {
    db->mPath = path;
    db->mName = path;
  }
  return db;
}

// A failed check returns null with the reason in error, and the half-built database goes away with
// its unique_ptr.
std::unique_ptr<DataBase> DataBase::OpenFromBytes(const std::vector<uint8>& bytes, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return std::unique_ptr<DataBase>();
  };
  // The signature, format, plug-in count, object count and checksum take 4 bytes each, so fewer
  // than 20 cannot be a document.
  if (bytes.size() < 4 + 4 + 4 + 4 + 4) return fail("not a document: the file is too short");
  if (!std::equal(kMagic, kMagic + 4, bytes.begin())) return fail("not a document: unknown file signature");
  {
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size() - 4);
    MemoryStream tail(bytes.data() + bytes.size() - 4, 4);
    int32 stored = 0;
    tail.XferInt32(stored);
    if (static_cast<uint32>(stored) != crc.checksum())
      return fail("the document is damaged or truncated (checksum mismatch)");
  }
  // Leaves out the 4 signature bytes at the front and the 4 checksum bytes at the end.
  MemoryStream in(bytes.data() + 4, bytes.size() - 8);
  int32 format = 0;
  in.XferInt32(format);
  if (in.Failed() || format != kHostFormatVersion) return fail("unsupported document format version");
  std::unique_ptr<DataBase> db(new DataBase());
  int32 plugIns = -1;
  in.XferInt32(plugIns);
  if (in.Failed() || plugIns < 0 || plugIns > kMaxPlugIns) return fail("the document header is damaged");
  for (int32 i = 0; i < plugIns; ++i) {
    int32 id = 0, major = 0, minor = 0;
    in.XferInt32(id);
    in.XferInt32(major);
    in.XferInt32(minor);
    if (in.Failed()) return fail("the document header is damaged");
    db->mFileVersions[static_cast<uint32>(id)] = {major, minor};
  }
  int32 objects = -1;
  in.XferInt32(objects);
  // An object takes at least 12 bytes (UID, class and count), so 120 remaining bytes allow no more
  // than 10 objects. There must be at least one, the root.
  if (in.Failed() || objects < 1 || static_cast<size_t>(objects) > in.GetRemaining() / 12) {
    return fail("the document's object table is damaged");
  }
  uint32 highest = 1;
  for (int32 i = 0; i < objects; ++i) {
    int32 uid = 0, classID = 0, count = -1;
    in.XferInt32(uid);
    in.XferInt32(classID);
    in.XferInt32(count);
    // An implementation takes at least 8 bytes, its ID and length. A UID that already has a class
    // is a duplicate and is refused.
    if (in.Failed() || uid <= 0 || count < 0 || static_cast<size_t>(count) > in.GetRemaining() / 8 ||
        db->GetClass(UID(static_cast<uint32>(uid))) != kInvalidClass) {
      return fail("the document's object table is damaged");
    }
    const ClassID objectClass(static_cast<uint32>(classID));
    if (!ClassRegistry::Instance().IsDefined(objectClass)) {
      return fail("the document holds an object of an unknown class " + std::to_string(classID));
    }
    const UID objectUID(static_cast<uint32>(uid));
    db->SetClass(objectUID, objectClass);
    highest = std::max(highest, objectUID.Get());
    HostBoss* boss = db->MakeBoss(objectUID, objectClass);
    for (int32 j = 0; j < count; ++j) {
      int32 id = 0, length = -1;
      in.XferInt32(id);
      in.XferInt32(length);
      // Compared with the bytes left before the buffer is allocated, so a damaged length cannot
      // ask for more than the file holds.
      if (in.Failed() || length < 0 || static_cast<size_t>(length) > in.GetRemaining()) {
        return fail("the document's object data is damaged");
      }
      std::vector<uint8> data(static_cast<size_t>(length));
      in.XferBytes(data.data(), data.size());
      // Only stored for now; loading waits until the whole object table is filled.
      boss->SetStoredData(ImplementationID(static_cast<uint32>(id)), std::move(data));
    }
  }
  if (!in.AtEnd()) return fail("the document has trailing data");
  if (db->GetClass(kRootUID) == kInvalidClass) return fail("the document has no root object");
  // Load every object now, so that data its implementations cannot read is found at once.
  for (UID objectUID : db->GetObjectUIDs()) {
    HostBoss* boss = db->FindBoss(objectUID);
    if (boss == nullptr) continue;
    for (ImplementationID id : boss->GetPersistentImplementations()) boss->GetImplementation(id);
    if (boss->HadLoadError()) {
      return fail("the data of object " + std::to_string(objectUID.Get()) + " cannot be read");
    }
  }
  // With UIDs 1, 4 and 9 in the file the next is 10; the gaps are not filled.
  db->mNextUID = highest + 1;
  // The loaded objects count as existing before any step, so changes to them are recorded.
  db->mLevelFirstUIDs[0] = db->mNextUID;
  db->mOpened = true;
  db->mModified = kFalse;
  return db;
}
