/*
 * Makes bosses, creates their implementations on demand and takes both down again. A boss, its
 * marks, its slots and the implementations placed in it share one block, sized once per class
 * layout by Prepare and reused through the spare lists. A query finds a slot through the layout
 * and makes what is missing; StoreMade then records it and links it into the chain that the
 * destructor walks. When the registry's generation changes, Relayout moves the made
 * implementations to the slots of the new layout before slots are used again. The Host functions
 * at the end pass dirtying and undo from an implementation to the boss's database.
 */
#include "host/object/HostBoss.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/db/DataBase.h"
#include "host/db/IPMStream.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostClassIDs.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/SmallBlocks.h"

HostBoss::HostBoss(ClassID classID, DataBase* db, UID uid, uint32 blockSize)
    : mClass(classID), mUID(uid), mDataBase(db), mBlockSize(blockSize) {
  // Points just past the boss, where there are no slots: count and capacity are both 0, so nothing
  // is read here before Relayout or StoreMade provides slots.
  mImplementations = reinterpret_cast<IPMUnknown**>(this + 1);
}

// The memory argument is the address this boss is constructed at. Count equals capacity and the
// IDs are shared with the layout, so adding a slot later means moving all slots apart.
HostBoss::HostBoss(ClassID classID, DataBase* db, UID uid, const ClassLayout* layout, char* memory)
    : mClass(classID),
      mUID(uid),
      mDataBase(db),
      mBlockSize(layout->bossSize),
      mPlacedStart(layout->bossPlacedStart),
      mSlotCount(static_cast<uint16>(layout->slotCount)),
      mSlotCapacity(static_cast<uint16>(layout->slotCount)),
      mImplementations(reinterpret_cast<IPMUnknown**>(memory + layout->bossImplementationsStart)),
      mIDs(layout->bossIDs),
      mLayout(layout),
      mLayoutGeneration(layout->generation) {}

namespace {
// The memory of bosses gone, by size, for the next boss of that size: commands are made and let go one
// after another, and most bosses are small.
constexpr size_t kBlockGrain = 8;
constexpr size_t kMaxSpareBlockSize = 2048;
constexpr int32 kMaxSpareBlocks = 8;
// One list per size in steps of kBlockGrain: a block of 40 bytes belongs to list 5, and 2048 bytes
// to the last, 256. The static instance starts with all counts at zero.
struct SpareBlocks {
  void* blocks[kMaxSpareBlockSize / kBlockGrain + 1][kMaxSpareBlocks];
  int32 counts[kMaxSpareBlockSize / kBlockGrain + 1];
};
SpareBlocks gSpare;

size_t BlockSize(size_t size) { return (size + kBlockGrain - 1) / kBlockGrain * kBlockGrain; }

// The size must already be a multiple of kBlockGrain, as BlockSize gives it. A block is reused
// only for its own size, so it keeps the alignment that it was taken with.
void* TakeBlock(size_t size) {
  if (size <= kMaxSpareBlockSize) {
    int32& count = gSpare.counts[size / kBlockGrain];
    if (count > 0) return gSpare.blocks[size / kBlockGrain][--count];
  }
  return SmallBlocks::Take(size);
}

// The size must be the one passed to TakeBlock, or the block would be handed out later for a boss
// of another size. Full lists and large blocks go on to SmallBlocks.
void GiveBlock(void* memory, size_t size) {
  if (size != 0 && size <= kMaxSpareBlockSize) {
    int32& count = gSpare.counts[size / kBlockGrain];
    if (count < kMaxSpareBlocks) {
      gSpare.blocks[size / kBlockGrain][count++] = memory;
      return;
    }
  }
  SmallBlocks::Give(memory, size);
}
}  // namespace

// Lays the block out as boss, marks, implementation pointers and then placed implementations. With
// 5 slots and 8-byte pointers the marks take 16 bytes and the pointers 40. The results are kept in
// the layout, and a nonzero bossSize tells callers that this was done.
void HostBoss::Prepare(const ClassLayout* layout) {
  const size_t count = layout->implementations.size();
  if (count >= kNoSlot) std::abort();  // no class has that many implementations
  // The boss's memory is aligned as its size allows (see SmallBlocks::Take): to 16 bytes where a placed
  // implementation needs that, else to 8.
  size_t align = alignof(HostBoss);
  for (size_t slot = 0; slot < count; ++slot) {
    if (layout->offsets[slot] != ClassLayout::kNotPlaced)
      align = std::max<size_t>(align, layout->factories[slot]->alignment);
  }
  const size_t implementationsStart = sizeof(HostBoss) + MarksSize(count);
  const size_t slotsEnd = implementationsStart + count * sizeof(IPMUnknown*);
  // Rounds up to the alignment: a slotsEnd of 136 with an align of 16 gives 144.
  const size_t placedStart = (slotsEnd + align - 1) / align * align;
  const size_t placedSize = layout->placedSize;
  // Zero can stand for no room, since a real start always lies behind the boss itself.
  layout->bossPlacedStart = placedSize != 0 ? static_cast<uint32>(placedStart) : 0;
  layout->bossImplementationsStart = static_cast<uint32>(implementationsStart);
  auto ids = std::make_unique<ImplementationID[]>(count);
  std::copy(layout->implementations.begin(), layout->implementations.end(), ids.get());
  layout->bossIDs = ids.get();
  // Bosses point straight into this array. The list owns it and only moves the owning pointer when
  // it grows, so the array's address stays valid.
  layout->bossIDsMade.push_back(std::move(ids));
  layout->slotCount = static_cast<uint32>(count);
  const size_t end = placedSize != 0 ? placedStart + placedSize : slotsEnd;
  layout->bossSize = static_cast<uint32>(BlockSize((end + align - 1) / align * align));
}

HostBoss* HostBoss::Make(ClassID classID, DataBase* db, UID uid) {
  const ClassLayout* layout = ClassRegistry::Instance().GetLayout(classID);
  if (layout == nullptr) {
    // A boss of an unknown class gets no slots, but its size is rounded the same way so that its
    // block fits the spare lists.
    constexpr auto kSize = static_cast<uint32>((sizeof(HostBoss) + kBlockGrain - 1) / kBlockGrain * kBlockGrain);
    return new (TakeBlock(kSize)) HostBoss(classID, db, uid, kSize);
  }
  return MakeWith(layout, classID, db, uid);
}

// The boss is returned with a reference count of 0; the caller takes the first reference.
inline HostBoss* HostBoss::MakeWith(const ClassLayout* layout, ClassID classID, DataBase* db, UID uid) {
  if (layout->bossSize == 0) Prepare(layout);
  auto* memory = static_cast<char*>(TakeBlock(layout->bossSize));
  auto* boss = new (memory) HostBoss(classID, db, uid, layout, memory);
  // No implementation made, no place taken.
  std::memset(memory + sizeof(HostBoss), 0,
              layout->bossImplementationsStart - sizeof(HostBoss) + layout->slotCount * sizeof(IPMUnknown*));
  return boss;
}

IPMUnknown* HostBoss::Create(ClassID classID, PMIID interfaceID) {
  // A class the layout of which lacks the interface makes no boss: no implementation would be made.
  const ClassLayout* layout = ClassRegistry::Instance().GetLayout(classID);
  if (layout == nullptr) return nullptr;  // an unknown class
  const int32 slot = layout->FindSlot(interfaceID);
  if (slot == ClassLayout::kEmptyFace) return nullptr;
  HostBoss* boss = MakeWith(layout, classID, nullptr, kInvalidUID);
  boss->mRefCount = 1;  // held while the implementation is made
  if (slot == ClassLayout::kBossSlot) return boss;
  // The query raises the count to 2 and the Release brings it back to 1, which the caller owns. If
  // nothing could be made, the count goes from 1 to 0 and the boss is destroyed with a nil answer.
  IPMUnknown* face = boss->QueryInterface(interfaceID);
  boss->Release();
  return face;
}

HostBoss::~HostBoss() {
  // Implementations may release interfaces of their own boss while they go; keep the count positive.
  mRefCount = 1 << 20;
  // The last made goes first: an implementation made while another was made goes after it.
  for (uint32 i = mLastMade; i != kNoSlot;) {
    IPMUnknown* implementation = mImplementations[i];
    const uint16 mark = Mark(i);
    i = mark & kNoSlot;
    // A placed implementation lies inside the boss's block, so only its destructor runs; its
    // memory goes back with the boss in Destroy.
    if ((mark & kPlaced) != 0) {
      implementation->~IPMUnknown();
    } else {
      delete implementation;
    }
  }
  // Only now, because the walk above reads its marks and pointers from these slots.
  if (mSlotsApart) FreeApartSlots();
}

// The size of a boss's memory is its own; only Destroy knows it.
void HostBoss::operator delete(void*) { std::abort(); }

// Defined here because the conversion to IDataBase needs the full DataBase type, which the header
// only declares.
IDataBase* HostBoss::GetDataBase() const { return mDataBase; }

void HostBoss::Destroy(const HostBoss* boss) {
  // Read before the destructor runs, as the members are gone afterwards.
  const size_t size = boss->mBlockSize;
  auto* memory = const_cast<HostBoss*>(boss);
  memory->~HostBoss();
  GiveBlock(memory, size);
}

IPMUnknown* HostBoss::QueryNew(PMIID interfaceID) const {
  // Answered before the layout is looked at, so a boss of an unknown class still gives its persist
  // interface.
  if (interfaceID == IID_IPMPERSIST) {
    AddRef();
    return const_cast<HostBoss*>(this);
  }
  // Slot numbers belong to one generation of the layout, so the slots must be brought up to date
  // before FindSlot's answer is used.
  if (mLayoutGeneration != ClassRegistry::GetGeneration()) Relayout();
  if (mLayout == nullptr) return nullptr;
  const int32 slot = mLayout->FindSlot(interfaceID);
  if (slot < 0) return nullptr;
  IPMUnknown* implementation = mImplementations[slot];
  if (implementation == nullptr) return QueryMade(slot);
  AddRef();
  return implementation;
}

IPMUnknown* HostBoss::QueryMade(int32 slot) const {
  // Room for it in the boss's memory, laid out by the layout the slot follows, and no stored data: made
  // here; the rest goes the long way (a boss whose stored data is all loaded too, which is rare).
  const auto index = static_cast<uint32>(slot);
  const ClassLayout::Placing& placing = mLayout->placing[index];
  uint16& mark = Mark(index);
  if (placing.place == nullptr || (mark & kPlaced) != 0 || mPlacedStart == 0 || mStored != nullptr) {
    return QueryMadeApart(slot);
  }
  // Copied before the constructor runs, since mIDs may point elsewhere afterwards.
  const ImplementationID id = mIDs[index];
  mark = kPlaced;  // taken, also for a constructor that asks for itself
  char* memory = reinterpret_cast<char*>(const_cast<HostBoss*>(this)) + mPlacedStart + placing.offset;
  IPMUnknown* implementation = placing.place(memory, const_cast<HostBoss*>(this));
  // The constructor may have asked for other implementations, or the boss may follow another layout
  // since (its slots stand as they did while the generation stays).
  if (mLayoutGeneration == ClassRegistry::GetGeneration() && mImplementations[index] == nullptr) {
    // The mark is looked up again, because the constructor may have caused the slots to move apart
    // and left the earlier reference behind. The index still holds, as growing copies each slot to
    // the same position.
    Mark(index) = static_cast<uint16>(kPlaced | mLastMade);
    mLastMade = static_cast<uint16>(index);
    mImplementations[index] = implementation;
  } else {
    // Placed stays true whichever slot it ends up in, since the object lives in the boss's block.
    StoreMade(slot, id, implementation, true);
  }
  ++mRefCount;
  return implementation;
}

IPMUnknown* HostBoss::QueryMadeApart(int32 slot) const {
  const auto index = static_cast<uint32>(slot);
  const ImplementationFactory* factory = mLayout->factories[index];
  if (factory == nullptr) return nullptr;
  IPMUnknown* implementation = MakeImplementation(slot, mIDs[index], factory);
  // Counted only after the making; a missing factory returned nil above without taking a
  // reference.
  AddRef();
  return implementation;
}

// Returns the middle of the block, where the pointers begin. For a capacity of 6 with 8-byte
// pointers, the marks fill 16 bytes, the pointers run from there to 64, and the IDs follow. The
// contents are left unset for the caller to fill.
IPMUnknown** HostBoss::NewApartSlots(uint32 capacity) {
  const size_t marks = MarksSize(capacity);
  auto* block = static_cast<char*>(::operator new(marks + capacity * (sizeof(IPMUnknown*) + sizeof(ImplementationID))));
  return reinterpret_cast<IPMUnknown**>(block + marks);
}

// The start of the block is found from the capacity, so mSlotCapacity must still be the one that
// these slots were allocated with.
void HostBoss::FreeApartSlots() const {
  ::operator delete(reinterpret_cast<char*>(mImplementations) - MarksSize(mSlotCapacity));
}

void HostBoss::SetSlots(IPMUnknown** slots, const ImplementationID* ids, uint32 count, uint32 capacity,
                        bool apart) const {
  // Must come before the members change, as freeing uses the old pointer and capacity. Callers
  // have copied what they need by now; passing the same slots again keeps the block.
  if (mSlotsApart && mImplementations != slots) FreeApartSlots();
  mImplementations = slots;
  mIDs = ids;
  mSlotCount = static_cast<uint16>(count);
  mSlotCapacity = static_cast<uint16>(capacity);
  mSlotsApart = apart;
}

// Also finds slots whose implementation is not made yet, so callers must check the pointer.
int32 HostBoss::FindSlotOf(ImplementationID id) const {
  for (uint32 i = 0; i < mSlotCount; ++i) {
    if (mIDs[i] == id) return static_cast<int32>(i);
  }
  return -1;
}

// Rebuilds the slots in temporary vectors and then writes them back. Say the old slots were IDs 10
// and 20, with 20 made first, and the new layout lists 20 and 30. The slots become 20, 30, 10, the
// last one added because the layout dropped it, and the chain runs from slot 2 to slot 0 and ends.
void HostBoss::Relayout() const {
  const ClassLayout* layout = ClassRegistry::Instance().GetLayout(mClass);
  if (layout != nullptr && layout->bossSize == 0) Prepare(layout);
  std::vector<ImplementationID> ids;
  if (layout != nullptr) ids = layout->implementations;
  const size_t listed = ids.size();
  std::vector<IPMUnknown*> implementations(listed, nullptr);
  std::vector<uint16> marks(listed, 0);
  // The made ones keep their making order.
  std::vector<uint32> made;
  for (uint32 i = mLastMade; i != kNoSlot; i = Mark(i) & kNoSlot) made.push_back(i);
  uint16 last = kNoSlot;
  // The list was gathered from last made to first, so it is walked backwards and each mark can
  // name the new slot of the one made before.
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    const ImplementationID id = mIDs[*it];
    size_t at = static_cast<size_t>(std::find(ids.begin(), ids.end(), id) - ids.begin());
    if (at == ids.size()) {
      ids.push_back(id);
      implementations.push_back(nullptr);
      marks.push_back(0);
    }
    implementations[at] = mImplementations[*it];
    // The placed bit moves along with the implementation: the object itself stays where it is, and
    // the destructor must still not delete it.
    marks[at] = static_cast<uint16>((Mark(*it) & kPlaced) | last);
    last = static_cast<uint16>(at);
  }
  mLastMade = last;
  if (ids.size() >= kNoSlot) std::abort();  // no class has that many implementations
  const auto count = static_cast<uint32>(ids.size());
  // Slots in the boss keep the layout's IDs; slots apart, or beyond the layout's, keep their own.
  IPMUnknown** into = mImplementations;
  uint32 capacity = mSlotCapacity;
  const bool inBoss = !mSlotsApart && count == listed && count <= capacity;
  // Slots already apart are reused when they have the room; otherwise new ones are made with
  // exactly the count needed.
  if (!inBoss && (!mSlotsApart || count > capacity)) {
    capacity = count;
    into = NewApartSlots(capacity);
  }
  // May overwrite the very slots that were read above, which is why everything was gathered in
  // vectors first.
  std::copy(implementations.begin(), implementations.end(), into);
  // Written relative to the new slots, because Mark follows mImplementations, which still points
  // at the old ones until SetSlots.
  for (uint32 i = 0; i < count; ++i) reinterpret_cast<uint16*>(into)[-1 - static_cast<std::ptrdiff_t>(i)] = marks[i];
  const ImplementationID* intoIDs = layout != nullptr ? layout->bossIDs : nullptr;
  if (!inBoss) {
    ImplementationID* own = ApartIDs(into, capacity);
    std::copy(ids.begin(), ids.end(), own);
    intoIDs = own;
  }
  SetSlots(into, intoIDs, count, capacity, !inBoss);
  mLayout = layout;
  // The boss's memory for implementations follows the layout it was made with only.
  mPlacedStart = 0;
  // Without a layout the boss stays off QueryInterface's quick path.
  mLayoutGeneration = layout != nullptr ? ClassRegistry::GetGeneration() : 0;
}

void HostBoss::StoreMade(int32 slot, ImplementationID id, IPMUnknown* implementation, bool placed) const {
  // The constructor may have asked for other implementations, or the layout may have moved meanwhile.
  int32 at = slot >= 0 && static_cast<uint32>(slot) < mSlotCount && mIDs[slot] == id ? slot : FindSlotOf(id);
  if (at < 0) {
    // A slot of its own, apart, where the IDs are the boss's own.
    if (mSlotCount == mSlotCapacity || !mSlotsApart) {
      if (mSlotCount >= kNoSlot - 1) std::abort();  // no boss has that many implementations
      // Grows from 0 to 2 or from 5 to 12, and stops at 32766 so that no slot number equals
      // kNoSlot.
      const uint32 capacity = std::min<uint32>(mSlotCapacity * 2 + 2, kNoSlot - 1);
      IPMUnknown** grown = NewApartSlots(capacity);
      std::copy(mImplementations, mImplementations + mSlotCount, grown);
      for (uint32 i = 0; i < mSlotCount; ++i)
        reinterpret_cast<uint16*>(grown)[-1 - static_cast<std::ptrdiff_t>(i)] = Mark(i);
      ImplementationID* ids = ApartIDs(grown, capacity);
      std::copy(mIDs, mIDs + mSlotCount, ids);
      SetSlots(grown, ids, mSlotCount, capacity, true);
    }
    at = mSlotCount++;
    // The cast is allowed here because the IDs now lie in the boss's own apart slots.
    const_cast<ImplementationID*>(mIDs)[at] = id;
    mImplementations[at] = nullptr;
    Mark(at) = 0;
  }
  uint16& mark = Mark(at);
  uint16 prev = mark & kNoSlot;
  // Only an empty slot joins the chain. A filled one keeps its link, as linking it twice would
  // make the chain loop.
  if (mImplementations[at] == nullptr) {
    prev = mLastMade;
    mLastMade = static_cast<uint16>(at);
  }
  mImplementations[at] = implementation;
  mark = static_cast<uint16>((placed ? kPlaced : 0) | prev);
}

IPMUnknown* HostBoss::MakeImplementation(int32 slot, ImplementationID id, const ImplementationFactory* factory) const {
  // In the boss's own memory when the layout it was made with has room for it there.
  IPMUnknown* implementation = nullptr;
  bool placed = false;
  // The slot may be -1 or belong to another ID, and then the factory's create is used. The offset
  // holds only while mPlacedStart is nonzero, that is, until the first Relayout.
  if (mPlacedStart != 0 && slot >= 0 && mLayout != nullptr && factory->place != nullptr && mIDs[slot] == id &&
      (Mark(slot) & kPlaced) == 0 && mLayout->offsets[static_cast<size_t>(slot)] != ClassLayout::kNotPlaced) {
    Mark(slot) = kPlaced;  // taken, also for a constructor that asks for itself
    char* memory = reinterpret_cast<char*>(const_cast<HostBoss*>(this)) + mPlacedStart +
                   mLayout->offsets[static_cast<size_t>(slot)];
    implementation = factory->place(memory, const_cast<HostBoss*>(this));
    placed = true;
  } else {
    implementation = factory->create(const_cast<HostBoss*>(this));
  }
  // Stored before its data is loaded, so that a lookup made during loading finds this
  // implementation.
  StoreMade(slot, id, implementation, placed);
  if (HasStored()) LoadStored(id, implementation, factory);
  return implementation;
}

// The stored bytes are used up by the first load and dropped even when the factory cannot read
// them. A failed stream or bytes left over set mLoadError, which a later good load does not reset.
void HostBoss::LoadStored(ImplementationID id, IPMUnknown* implementation, const ImplementationFactory* factory) const {
  auto stored = mStored->find(id);
  if (stored == mStored->end()) return;
  if (factory->readWrite != nullptr) {
    MemoryStream stream(std::move(stored->second));
    factory->readWrite(implementation, &stream, id);
    if (stream.Failed() || !stream.AtEnd()) mLoadError = true;
  }
  mStored->erase(stored);
}

// Adds no reference, unlike QueryInterface. An ID that the class does not list is still made if a
// factory is registered, and StoreMade gives it a slot of its own.
IPMUnknown* HostBoss::GetImplementation(ImplementationID id) const {
  if (mLayoutGeneration != ClassRegistry::GetGeneration()) Relayout();
  const int32 slot = FindSlotOf(id);
  if (slot >= 0 && mImplementations[slot] != nullptr) return mImplementations[slot];
  const ImplementationFactory* factory = FactoryRegistry::Instance().Find(id);
  if (factory == nullptr) return nullptr;
  return MakeImplementation(slot, id, factory);
}

bool HostBoss::HasImplementation(ImplementationID id) const {
  for (uint32 i = 0; i < mSlotCount; ++i) {
    if (mIDs[i] == id && mImplementations[i] != nullptr) return true;
  }
  return false;
}

// Works only once StoreMade or QueryMade has filled the slot, so an implementation still in its
// constructor gets kInvalidImpl.
ImplementationID HostBoss::FindImplementationID(const IPMUnknown* implementation) const {
  for (uint32 i = 0; i < mSlotCount; ++i) {
    if (mImplementations[i] == implementation) return mIDs[i];
  }
  return kInvalidImpl;
}

const std::vector<ImplementationID>& HostBoss::GetPersistentImplementations() const {
  // Gives the reference something lasting to refer to when there is no layout.
  static const std::vector<ImplementationID> kNone;
  if (mLayoutGeneration != ClassRegistry::GetGeneration()) Relayout();
  return mLayout != nullptr ? mLayout->persistent : kNone;
}

bool HostBoss::ReadWriteImplementation(ImplementationID id, IPMStream* stream) const {
  if (mLayoutGeneration != ClassRegistry::GetGeneration()) Relayout();
  const int32 slot = FindSlotOf(id);
  // A slot that follows the layout has its factory there.
  const ImplementationFactory* factory = nullptr;
  if (slot >= 0 && mLayout != nullptr && static_cast<size_t>(slot) < mLayout->factories.size()) {
    factory = mLayout->factories[static_cast<size_t>(slot)];
  } else {
    factory = FactoryRegistry::Instance().Find(id);
  }
  if (factory == nullptr || factory->readWrite == nullptr) return false;
  IPMUnknown* implementation = slot >= 0 ? mImplementations[slot] : nullptr;
  // Making it also loads its stored data, so a write gives out the stored values even if nobody
  // has used the implementation before.
  if (implementation == nullptr) implementation = MakeImplementation(slot, id, factory);
  if (implementation == nullptr) return false;
  factory->readWrite(implementation, stream, id);
  return !stream->Failed();
}

// The boss must be a HostBoss. Does nothing for a boss without a database, or for an
// implementation not yet in its slot, such as one setting values in its constructor.
void HostPreDirty(IPMUnknown* boss, const IPMUnknown* implementation, bool16) {
  auto* hostBoss = static_cast<HostBoss*>(boss);
  DataBase* db = hostBoss->GetHostDataBase();
  if (db == nullptr) return;
  const ImplementationID id = hostBoss->FindImplementationID(implementation);
  if (id == kInvalidImpl) return;
  db->PreDirty(hostBoss, id);
}

bool HostIsRecordingUndo(const IPMUnknown* boss) {
  const DataBase* db = static_cast<const HostBoss*>(boss)->GetHostDataBase();
  return db != nullptr && db->IsRecordingUndo();
}

// Takes ownership of the delta; on an early return it is simply destroyed.
void HostRecordUndoDelta(IPMUnknown* boss, const IPMUnknown* implementation, std::unique_ptr<UndoDelta> delta) {
  auto* hostBoss = static_cast<HostBoss*>(boss);
  DataBase* db = hostBoss->GetHostDataBase();
  if (db == nullptr) return;
  const ImplementationID id = hostBoss->FindImplementationID(implementation);
  if (id == kInvalidImpl) return;
  db->RecordDelta(hostBoss, id, std::move(delta));
}

const UndoDelta* HostGetLastUndoDelta(const IPMUnknown* boss, const IPMUnknown* implementation) {
  auto* hostBoss = static_cast<const HostBoss*>(boss);
  const DataBase* db = hostBoss->GetHostDataBase();
  if (db == nullptr) return nullptr;
  const ImplementationID id = hostBoss->FindImplementationID(implementation);
  return id == kInvalidImpl ? nullptr : db->GetLastDelta(hostBoss, id);
}

// The maker is called only while undo is being recorded, so its work is spared otherwise. It gets
// the last delta for this ID in writable form, and false tells the caller that nothing was
// recorded.
bool HostRecordUndoChange(IPMUnknown* boss, ImplementationID id, UndoDeltaMaker make, void* context) {
  auto* hostBoss = static_cast<HostBoss*>(boss);
  DataBase* db = hostBoss->GetHostDataBase();
  if (db == nullptr || !db->IsRecordingUndo()) return false;
  std::unique_ptr<UndoDelta> delta = make(const_cast<UndoDelta*>(db->GetLastDelta(hostBoss, id)), context);
  db->RecordDelta(hostBoss, id, std::move(delta));
  return true;
}

IPMUnknown* CreateObject(ClassID classID, PMIID interfaceID) { return HostBoss::Create(classID, interfaceID); }

const IPMPersist* AskPersistOf(const IPMUnknown* object) {
  auto* persist = static_cast<IPMPersist*>(object->QueryInterface(IID_IPMPERSIST));
  // The reference is given back at once, so the result is borrowed. The caller must hold a
  // reference of its own, or this Release could destroy the object.
  if (persist != nullptr) persist->Release();
  return persist;
}
