#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "host/db/IPMPersist.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostClassIDs.h"

class DataBase;
class IPMStream;

struct ImplementationFactory;

// An instance of a boss class: its implementations, made when first asked for, and one reference count
// for them all. A stored boss belongs to its database, which holds one reference while the object
// exists.
class HostBoss final : public IPMPersist {
 public:
  // A new boss with no references yet.
  static HostBoss* Make(ClassID classID, DataBase* db, UID uid);
  // A boss that is not stored, answering a counted interface (nil, and no boss, when it lacks it).
  static IPMUnknown* Create(ClassID classID, PMIID interfaceID);
  ~HostBoss() override;
  HostBoss(const HostBoss&) = delete;
  HostBoss& operator=(const HostBoss&) = delete;
  // Bosses are made with room for their implementations behind them, and go by Destroy.
  void operator delete(void* memory);
  static void Destroy(const HostBoss* boss);

  IPMUnknown* QueryInterface(PMIID interfaceID) const override {
    // Most queries find an implementation made already. A boss without a layout keeps generation 0.
    if (mLayoutGeneration == ClassRegistry::GetGeneration()) {
      const int32 slot = mLayout->FindSlot(interfaceID);
      if (slot >= 0) {
        IPMUnknown* implementation = mImplementations[slot];
        if (implementation == nullptr) return QueryMade(slot);
        ++mRefCount;
        return implementation;
      }
      if (slot != ClassLayout::kBossSlot) return nullptr;
      ++mRefCount;
      return const_cast<HostBoss*>(this);
    }
    return QueryNew(interfaceID);
  }
  void AddRef() const override { ++mRefCount; }
  void Release() const override {
    if (--mRefCount == 0) Destroy(this);
  }
  void PreDirty(ImplementationID, bool16) override {}
  const IPMUnknown* PeekBoss() const override { return this; }

  UID GetUID() const override { return mUID; }
  IDataBase* GetDataBase() const override;
  ClassID GetClass() const override { return mClass; }

  // The implementation object, made (and loaded from stored data, when there is some) on first use.
  IPMUnknown* GetImplementation(ImplementationID id) const;
  ImplementationID FindImplementationID(const IPMUnknown* implementation) const;
  // The persistent implementations of the class (the class layout's, valid until a definition changes).
  const std::vector<ImplementationID>& GetPersistentImplementations() const;
  bool HasImplementation(ImplementationID id) const;
  // Writes or reads one implementation's data (making the implementation first).
  bool ReadWriteImplementation(ImplementationID id, IPMStream* stream) const;
  // Data to load into an implementation when it is first made.
  void SetStoredData(ImplementationID id, std::vector<uint8> bytes) {
    if (!mStored) mStored = std::make_unique<std::map<ImplementationID, std::vector<uint8>>>();
    (*mStored)[id] = std::move(bytes);
  }
  // Cuts the tie to the database (the object was deleted); the boss lives on while referenced.
  void Detach() { mDataBase = nullptr; }
  DataBase* GetHostDataBase() const { return mDataBase; }
  // The layout the boss follows; nil for a boss of an unknown class.
  const ClassLayout* GetLayout() const { return mLayout; }
  // The error of the last load of stored data (false when every load consumed its data exactly).
  bool HadLoadError() const { return mLoadError; }

 private:
  // A boss has slots: per slot its implementation (nil until made), a mark and an implementation ID.
  // The first slots follow the class layout, slot for slot, and the rest hold implementations the layout
  // no longer lists. The marks go down from the implementations, the last slot's lowest, so that either
  // is found from the same address. The IDs are those of the layout the boss was made with (which stay
  // unchanged) until the slots move apart, where they follow the implementations.
  // A mark holds the slot made before (the made slots are chained from the last made to the first, so
  // that they go in reverse making order) and whether the slot's place in the boss's memory is taken.
  // A boss has a slot per implementation asked for: far fewer than kNoSlot.
  static constexpr uint16 kNoSlot = 0x7FFF;
  static constexpr uint16 kPlaced = 0x8000;

  HostBoss(ClassID classID, DataBase* db, UID uid, uint32 blockSize);
  // A boss following the layout, its slots still to be cleared.
  HostBoss(ClassID classID, DataBase* db, UID uid, const ClassLayout* layout, char* memory);
  // Fills the layout's boss words.
  static void Prepare(const ClassLayout* layout);
  // Make for a class that has the layout.
  static HostBoss* MakeWith(const ClassLayout* layout, ClassID classID, DataBase* db, UID uid);
  uint16& Mark(uint32 slot) const {
    return reinterpret_cast<uint16*>(mImplementations)[-1 - static_cast<std::ptrdiff_t>(slot)];
  }
  // The room for the marks of the capacity, below the implementations.
  static size_t MarksSize(size_t capacity) { return (capacity * sizeof(uint16) + 7) / 8 * 8; }
  // QueryInterface when the implementation is not made yet or the layout has moved.
  IPMUnknown* QueryNew(PMIID interfaceID) const;
  // QueryInterface for a slot of the current layout whose implementation is not made yet.
  IPMUnknown* QueryMade(int32 slot) const;
  // QueryMade for an implementation that cannot be made in its place of the boss's memory right away.
  IPMUnknown* QueryMadeApart(int32 slot) const;
  bool HasStored() const { return mStored != nullptr && !mStored->empty(); }
  // Loads the stored data of the implementation just made.
  void LoadStored(ImplementationID id, IPMUnknown* implementation, const ImplementationFactory* factory) const;
  // Follows the class layout of the current generation, keeping the implementations made so far.
  void Relayout() const;
  // Makes the implementation of the slot, or of the ID when the slot is not the ID's.
  IPMUnknown* MakeImplementation(int32 slot, ImplementationID id, const ImplementationFactory* factory) const;
  // Puts a new implementation into its slot, or into one for its ID (added when there is none).
  void StoreMade(int32 slot, ImplementationID id, IPMUnknown* implementation, bool placed) const;
  // The slot of the ID, or -1.
  int32 FindSlotOf(ImplementationID id) const;
  // Slots apart from the boss, with room for the capacity: the marks, implementations and IDs.
  static IPMUnknown** NewApartSlots(uint32 capacity);
  static ImplementationID* ApartIDs(IPMUnknown** slots, uint32 capacity) {
    return reinterpret_cast<ImplementationID*>(slots + capacity);
  }
  void FreeApartSlots() const;
  // Takes the slots of count; apart ones have their own IDs.
  void SetSlots(IPMUnknown** slots, const ImplementationID* ids, uint32 count, uint32 capacity, bool apart) const;

  ClassID mClass;
  UID mUID;
  DataBase* mDataBase;
  mutable int32 mRefCount = 0;
  uint32 mBlockSize = 0;  // the memory the boss was made in
  // Where the memory for implementations starts in the boss's, laid out by the layout the boss was made
  // with; 0 when there is none or the boss follows another layout since.
  mutable uint32 mPlacedStart = 0;
  mutable uint16 mLastMade = kNoSlot;
  mutable uint16 mSlotCount = 0;  // below kNoSlot, as the chain of made slots needs
  mutable uint16 mSlotCapacity = 0;
  mutable bool mLoadError = false;
  mutable bool mSlotsApart = false;
  mutable IPMUnknown** mImplementations = nullptr;
  mutable const ImplementationID* mIDs = nullptr;
  mutable const ClassLayout* mLayout = nullptr;
  mutable uint64 mLayoutGeneration = 0;
  // Only bosses of opened documents and of undone deletions have some: apart, so that bosses stay small.
  mutable std::unique_ptr<std::map<ImplementationID, std::vector<uint8>>> mStored;
};

// Makes a boss that is not stored, answering a counted interface (nil, and no boss, when it lacks it).
IPMUnknown* CreateObject(ClassID classID, PMIID interfaceID);
