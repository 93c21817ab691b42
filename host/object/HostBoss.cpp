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
  mSlots = InlineSlots();
}

HostBoss::HostBoss(ClassID classID, DataBase* db, UID uid, const ClassLayout* layout, char* memory)
    : mClass(classID),
      mUID(uid),
      mDataBase(db),
      mBlockSize(layout->bossSize),
      mSlotCount(static_cast<uint16>(layout->slotCount)),
      mSlotCapacity(static_cast<uint16>(layout->slotCount)),
      mSlots(reinterpret_cast<Slot*>(memory + sizeof(HostBoss))),
      mLayout(layout),
      mLayoutGeneration(layout->generation),
      mPlaced(layout->bossPlacedStart != 0 ? memory + layout->bossPlacedStart : nullptr),
      mPlacedGeneration(layout->generation) {}

namespace {
// The memory of bosses gone, by size, for the next boss of that size: commands are made and let go one
// after another, and most bosses are small.
constexpr size_t kBlockGrain = 16;
constexpr size_t kMaxSpareBlockSize = 2048;
constexpr int32 kMaxSpareBlocks = 8;
struct SpareBlocks {
  void* blocks[kMaxSpareBlockSize / kBlockGrain + 1][kMaxSpareBlocks];
  int32 counts[kMaxSpareBlockSize / kBlockGrain + 1];
};
SpareBlocks gSpare;

size_t BlockSize(size_t size) { return (size + kBlockGrain - 1) / kBlockGrain * kBlockGrain; }

void* TakeBlock(size_t size) {
  if (size <= kMaxSpareBlockSize) {
    int32& count = gSpare.counts[size / kBlockGrain];
    if (count > 0) return gSpare.blocks[size / kBlockGrain][--count];
  }
  return SmallBlocks::Take(size);
}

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

void HostBoss::Prepare(const ClassLayout* layout) {
  const size_t count = layout->implementations.size();
  if (count >= kNoSlot) std::abort();  // no class has that many implementations
  constexpr size_t kAlign = alignof(std::max_align_t);
  const size_t placedStart = (sizeof(HostBoss) + count * sizeof(Slot) + kAlign - 1) / kAlign * kAlign;
  const size_t placedSize = layout->placedSize;
  layout->bossPlacedStart = placedSize != 0 ? static_cast<uint32>(placedStart) : 0;
  layout->bossSlots.resize(count * sizeof(Slot));
  for (size_t i = 0; i < count; ++i) {
    const Slot slot{layout->implementations[i], false, kNoSlot, nullptr};
    std::memcpy(layout->bossSlots.data() + i * sizeof(Slot), &slot, sizeof(Slot));
  }
  layout->slotCount = static_cast<uint32>(count);
  layout->bossSize = static_cast<uint32>(
      BlockSize(placedSize != 0 ? placedStart + placedSize : sizeof(HostBoss) + count * sizeof(Slot)));
}

HostBoss* HostBoss::Make(ClassID classID, DataBase* db, UID uid) {
  const ClassLayout* layout = ClassRegistry::Instance().GetLayout(classID);
  if (layout == nullptr) {
    constexpr auto kSize = static_cast<uint32>((sizeof(HostBoss) + kBlockGrain - 1) / kBlockGrain * kBlockGrain);
    return new (TakeBlock(kSize)) HostBoss(classID, db, uid, kSize);
  }
  if (layout->bossSize == 0) Prepare(layout);
  auto* memory = static_cast<char*>(TakeBlock(layout->bossSize));
  auto* boss = new (memory) HostBoss(classID, db, uid, layout, memory);
  if (layout->slotCount != 0) {
    std::memcpy(static_cast<void*>(boss->mSlots), layout->bossSlots.data(), layout->slotCount * sizeof(Slot));
  }
  return boss;
}

HostBoss::~HostBoss() {
  // Implementations may release interfaces of their own boss while they go; keep the count positive.
  mRefCount = 1 << 20;
  // The last made goes first: an implementation made while another was made goes after it.
  for (uint32 i = mLastMade; i != kNoSlot;) {
    const Slot& slot = mSlots[i];
    IPMUnknown* implementation = slot.implementation;
    const bool placed = slot.placed;
    i = slot.prevMade;
    if (placed) {
      implementation->~IPMUnknown();
    } else {
      delete implementation;
    }
  }
  if (mSlots != InlineSlots()) ::operator delete(mSlots);
}

// The size of a boss's memory is its own; only Destroy knows it.
void HostBoss::operator delete(void*) { std::abort(); }

IDataBase* HostBoss::GetDataBase() const { return mDataBase; }

void HostBoss::Destroy(const HostBoss* boss) {
  const size_t size = boss->mBlockSize;
  auto* memory = const_cast<HostBoss*>(boss);
  memory->~HostBoss();
  GiveBlock(memory, size);
}

IPMUnknown* HostBoss::QueryNew(PMIID interfaceID) const {
  if (interfaceID == IID_IPMPERSIST) {
    AddRef();
    return const_cast<HostBoss*>(this);
  }
  if (mLayoutGeneration != ClassRegistry::GetGeneration()) Relayout();
  if (mLayout == nullptr) return nullptr;
  const int32 slot = mLayout->FindSlot(interfaceID);
  if (slot < 0) return nullptr;
  IPMUnknown* implementation = mSlots[slot].implementation;
  if (implementation == nullptr) return QueryMade(slot);
  AddRef();
  return implementation;
}

IPMUnknown* HostBoss::QueryMade(int32 slot) const {
  // Room for it in the boss's memory, laid out by the layout the slot follows, and no stored data: made
  // here; the rest goes the long way (a boss whose stored data is all loaded too, which is rare).
  const auto index = static_cast<uint32>(slot);
  const ClassLayout::Placing& placing = mLayout->placing[index];
  if (placing.place == nullptr || mSlots[index].placed || mPlacedGeneration != mLayoutGeneration ||
      mStored != nullptr) {
    return QueryMadeApart(slot);
  }
  const ImplementationID id = mSlots[index].id;
  mSlots[index].placed = true;  // taken, also for a constructor that asks for itself
  IPMUnknown* implementation = placing.place(mPlaced + placing.offset, const_cast<HostBoss*>(this));
  // The constructor may have asked for other implementations, or the layout may have moved meanwhile.
  Slot& made = mSlots[index];
  if (index < mSlotCount && made.id == id && made.implementation == nullptr) {
    made.prevMade = mLastMade;
    mLastMade = static_cast<uint16>(index);
    made.implementation = implementation;
  } else {
    StoreMade(slot, id, implementation, true);
  }
  ++mRefCount;
  return implementation;
}

IPMUnknown* HostBoss::QueryMadeApart(int32 slot) const {
  const auto index = static_cast<uint32>(slot);
  const ImplementationFactory* factory = mLayout->factories[index];
  if (factory == nullptr) return nullptr;
  IPMUnknown* implementation = MakeImplementation(slot, mSlots[index].id, factory);
  AddRef();
  return implementation;
}

void HostBoss::SetSlots(Slot* slots, uint32 count, uint32 capacity) const {
  if (mSlots != slots && mSlots != InlineSlots()) ::operator delete(mSlots);
  mSlots = slots;
  mSlotCount = static_cast<uint16>(count);
  mSlotCapacity = static_cast<uint16>(capacity);
}

void HostBoss::Relayout() const {
  const ClassLayout* layout = ClassRegistry::Instance().GetLayout(mClass);
  const std::vector<Slot> old(mSlots, mSlots + mSlotCount);
  std::vector<Slot> slots;
  if (layout != nullptr) {
    for (ImplementationID id : layout->implementations) slots.push_back(Slot{id, false, kNoSlot, nullptr});
  }
  // The made ones keep their making order.
  std::vector<uint32> made;
  for (uint32 i = mLastMade; i != kNoSlot; i = old[i].prevMade) made.push_back(i);
  uint16 last = kNoSlot;
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    const Slot& was = old[*it];
    auto listed = std::find_if(slots.begin(), slots.end(), [&](const Slot& slot) { return slot.id == was.id; });
    if (listed == slots.end()) listed = slots.insert(slots.end(), was);
    listed->implementation = was.implementation;
    listed->placed = was.placed;
    listed->prevMade = last;
    last = static_cast<uint16>(listed - slots.begin());
  }
  mLastMade = last;
  if (slots.size() >= kNoSlot) std::abort();  // no class has that many implementations
  const auto count = static_cast<uint32>(slots.size());
  Slot* into = mSlots;
  uint32 capacity = mSlotCapacity;
  if (count > mSlotCapacity) {
    into = static_cast<Slot*>(::operator new(count * sizeof(Slot)));
    capacity = count;
  }
  std::copy(slots.begin(), slots.end(), into);
  SetSlots(into, count, capacity);
  mLayout = layout;
  // Without a layout the boss stays off QueryInterface's quick path.
  mLayoutGeneration = layout != nullptr ? ClassRegistry::GetGeneration() : 0;
}

void HostBoss::StoreMade(int32 slot, ImplementationID id, IPMUnknown* implementation, bool placed) const {
  // The constructor may have asked for other implementations, or the layout may have moved meanwhile.
  Slot* place = nullptr;
  if (slot >= 0 && static_cast<uint32>(slot) < mSlotCount && mSlots[slot].id == id) {
    place = &mSlots[slot];
  } else {
    for (uint32 i = 0; i < mSlotCount && place == nullptr; ++i) {
      if (mSlots[i].id == id) place = &mSlots[i];
    }
  }
  if (place == nullptr) {
    if (mSlotCount == mSlotCapacity) {
      if (mSlotCount >= kNoSlot - 1) std::abort();  // no boss has that many implementations
      const uint32 capacity = std::min<uint32>(mSlotCapacity * 2 + 2, kNoSlot - 1);
      auto* grown = static_cast<Slot*>(::operator new(capacity * sizeof(Slot)));
      std::copy(mSlots, mSlots + mSlotCount, grown);
      SetSlots(grown, mSlotCount, capacity);
    }
    place = &mSlots[mSlotCount++];
    place->id = id;
    place->implementation = nullptr;
  }
  if (place->implementation == nullptr) Chain(static_cast<uint32>(place - mSlots));
  place->implementation = implementation;
  place->placed = placed;
}

IPMUnknown* HostBoss::MakeImplementation(int32 slot, ImplementationID id, const ImplementationFactory* factory) const {
  // In the boss's own memory when the layout it was made with has room for it there.
  IPMUnknown* implementation = nullptr;
  bool placed = false;
  if (mPlaced != nullptr && slot >= 0 && mLayoutGeneration == mPlacedGeneration && mLayout != nullptr &&
      factory->place != nullptr && mSlots[slot].id == id && !mSlots[slot].placed &&
      mLayout->offsets[static_cast<size_t>(slot)] != ClassLayout::kNotPlaced) {
    mSlots[slot].placed = true;  // taken, also for a constructor that asks for itself
    implementation = factory->place(mPlaced + mLayout->offsets[static_cast<size_t>(slot)], const_cast<HostBoss*>(this));
    placed = true;
  } else {
    implementation = factory->create(const_cast<HostBoss*>(this));
  }
  StoreMade(slot, id, implementation, placed);
  if (HasStored()) LoadStored(id, implementation, factory);
  return implementation;
}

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

IPMUnknown* HostBoss::GetImplementation(ImplementationID id) const {
  if (mLayoutGeneration != ClassRegistry::GetGeneration()) Relayout();
  for (uint32 i = 0; i < mSlotCount; ++i) {
    if (mSlots[i].id != id) continue;
    if (mSlots[i].implementation != nullptr) return mSlots[i].implementation;
    break;
  }
  const ImplementationFactory* factory = FactoryRegistry::Instance().Find(id);
  if (factory == nullptr) return nullptr;
  int32 slot = -1;
  for (uint32 i = 0; i < mSlotCount && slot < 0; ++i) {
    if (mSlots[i].id == id) slot = static_cast<int32>(i);
  }
  return MakeImplementation(slot, id, factory);
}

bool HostBoss::HasImplementation(ImplementationID id) const {
  for (uint32 i = 0; i < mSlotCount; ++i) {
    if (mSlots[i].id == id && mSlots[i].implementation != nullptr) return true;
  }
  return false;
}

ImplementationID HostBoss::FindImplementationID(const IPMUnknown* implementation) const {
  for (uint32 i = 0; i < mSlotCount; ++i) {
    if (mSlots[i].implementation == implementation) return mSlots[i].id;
  }
  return kInvalidImpl;
}

const std::vector<ImplementationID>& HostBoss::GetPersistentImplementations() const {
  static const std::vector<ImplementationID> kNone;
  if (mLayoutGeneration != ClassRegistry::GetGeneration()) Relayout();
  return mLayout != nullptr ? mLayout->persistent : kNone;
}

bool HostBoss::ReadWriteImplementation(ImplementationID id, IPMStream* stream) const {
  if (mLayoutGeneration != ClassRegistry::GetGeneration()) Relayout();
  int32 slot = -1;
  for (uint32 i = 0; i < mSlotCount; ++i) {
    if (mSlots[i].id == id) {
      slot = static_cast<int32>(i);
      break;
    }
  }
  // A slot that follows the layout has its factory there.
  const ImplementationFactory* factory = nullptr;
  if (slot >= 0 && mLayout != nullptr && static_cast<size_t>(slot) < mLayout->factories.size()) {
    factory = mLayout->factories[static_cast<size_t>(slot)];
  } else {
    factory = FactoryRegistry::Instance().Find(id);
  }
  if (factory == nullptr || factory->readWrite == nullptr) return false;
  IPMUnknown* implementation = slot >= 0 ? mSlots[slot].implementation : nullptr;
  if (implementation == nullptr) implementation = MakeImplementation(slot, id, factory);
  if (implementation == nullptr) return false;
  factory->readWrite(implementation, stream, id);
  return !stream->Failed();
}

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

IPMUnknown* CreateObject(ClassID classID, PMIID interfaceID) {
  HostBoss* boss = HostBoss::Make(classID, nullptr, kInvalidUID);
  if (boss->GetLayout() == nullptr) {  // an unknown class
    HostBoss::Destroy(boss);
    return nullptr;
  }
  boss->AddRef();
  IPMUnknown* face = boss->QueryInterface(interfaceID);
  boss->Release();
  return face;
}

namespace {
// The boss of an interface, not counted (the interface keeps it alive); every IPMPersist is a host boss.
const HostBoss* BossOf(const IPMUnknown* object) {
  if (object == nullptr) return nullptr;
  if (const IPMUnknown* boss = object->PeekBoss()) return static_cast<const HostBoss*>(boss);
  auto* persist = static_cast<IPMPersist*>(object->QueryInterface(IID_IPMPERSIST));
  if (persist != nullptr) persist->Release();
  return static_cast<const HostBoss*>(persist);
}
}  // namespace

UID GetUID(const IPMUnknown* object) {
  const HostBoss* boss = BossOf(object);
  return boss != nullptr ? boss->GetUID() : kInvalidUID;
}

IDataBase* GetDataBase(const IPMUnknown* object) {
  const HostBoss* boss = BossOf(object);
  return boss != nullptr ? boss->GetDataBase() : nullptr;
}

UIDRef GetUIDRef(const IPMUnknown* object) {
  const HostBoss* boss = BossOf(object);
  return boss != nullptr ? UIDRef(boss->GetDataBase(), boss->GetUID()) : UIDRef(nullptr, kInvalidUID);
}

ClassID GetClass(const IPMUnknown* object) {
  const HostBoss* boss = BossOf(object);
  return boss != nullptr ? boss->GetClass() : kInvalidClass;
}
