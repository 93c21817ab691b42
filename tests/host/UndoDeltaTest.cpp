// Implementations that record their changes as deltas instead of snapshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "host/db/DataBase.h"
#include "host/db/IPMStream.h"
#include "host/db/UndoDelta.h"
#include "host/object/CPMUnknown.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/InterfacePtr.h"

namespace {

// Offers two ways to change one number, so that a single undo step can hold deltas and snapshots
// side by side.
class ICounter : public IPMUnknown {
 public:
  virtual int32 Get() const = 0;
  virtual void Add(int32 amount) = 0;
  // A change through PreDirty, recorded as a snapshot.
  virtual void Set(int32 value) = 0;
};

// A stored number whose additions record the subtraction that takes them back.
class Counter : public CPMUnknown<ICounter> {
 public:
  explicit Counter(IPMUnknown* boss) : CPMUnknown<ICounter>(boss) {}
  int32 Get() const override { return mValue; }
  void Add(int32 amount) override {
    // Records the opposite amount, so Add(5) stores -5. PreDirty is not called here, so undo has
    // this delta to go by and not a snapshot.
    HostRecordUndoDelta(mBoss, this, std::make_unique<AddDelta>(-amount));
    mValue += amount;
  }
  void Set(int32 value) override {
    // Has to come before the assignment, so that the snapshot holds the old value.
    PreDirty();
    mValue = value;
  }
  // mValue is all the state a Counter stores.
  void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferInt32(mValue); }

 private:
  // Nested in Counter so that it can reach mValue. It holds an amount to add and not a value to
  // restore, so its result depends on the value it finds; deltas and snapshots must therefore be
  // taken back in reverse order.
  class AddDelta : public UndoDelta {
   public:
    explicit AddDelta(int32 amount) : mAmount(amount) {}
    // Returns the delta that reverses this one, so undoing yields the redo delta and redoing
    // yields the undo delta again. With -5 applied to a value of 5, the value becomes 0 and the
    // returned delta adds 5.
    std::unique_ptr<UndoDelta> Apply(IPMUnknown* implementation) override {
      // The delta is recorded for a Counter and must be applied to one; with another type this
      // cast would be undefined.
      static_cast<Counter*>(implementation)->mValue += mAmount;
      return std::make_unique<AddDelta>(-mAmount);
    }

   private:
    int32 mAmount;
  };
  int32 mValue = 0;
};

constexpr ClassID kCounterBoss(0x1E8);
constexpr PMIID IID_ICOUNTER(0x1E8);
constexpr ImplementationID kCounterImpl(0x1E8);

struct Fixture {
  Fixture() {
    // The registries outlive a Fixture and each test makes its own, so the flag keeps the class
    // from being defined a second time.
    static bool defined = false;
    if (!defined) {
      defined = true;
      FactoryRegistry::Instance().Register(CREATE_PERSIST_PMINTERFACE(Counter, kCounterImpl));
      ClassRegistry::Instance().DefineClass(kCounterBoss, "kCounterBoss");
      ClassRegistry::Instance().AddInterface(kCounterBoss, IID_ICOUNTER, kCounterImpl);
    }
    uid = db->NewUID(kCounterBoss);
    // Creating the counter is a change too; clearing the history leaves only what the test does
    // afterwards to be undone.
    db->ClearUndo();
  }
  // Looks the object up anew on each call, so it also finds one that undo has restored after a
  // deletion.
  InterfacePtr<ICounter> Value() { return InterfacePtr<ICounter>(db.get(), uid, IID_ICOUNTER); }
  // Set by its initializer, so the database exists before the constructor's body asks it for a
  // UID.
  std::unique_ptr<DataBase> db = DataBase::New(kDocBoss);
  UID uid;
};

// The value goes 0, 5, 100, 107, 1, 3. Undo has to walk back through 1, 107, 100 and 5 to 0:
// subtract 2, restore, subtract 7, restore, subtract 5. Applying the deltas apart from the
// snapshots would end on another number.
TEST(UndoDeltaTest, DeltasUndoAndRedoInOrderWithSnapshotsBetween) {
  Fixture f;
  f.db->BeginTransaction("Mixed");
  f.Value()->Add(5);
  f.Value()->Set(100);
  f.Value()->Add(7);
  f.Value()->Set(1);
  f.Value()->Add(2);
  f.db->EndTransaction();
  EXPECT_TRUE(f.db->IsModified());
  EXPECT_EQ(f.Value()->Get(), 3);
  ASSERT_TRUE(f.db->Undo());
  EXPECT_EQ(f.Value()->Get(), 0);
  ASSERT_TRUE(f.db->Redo());
  EXPECT_EQ(f.Value()->Get(), 3);
  // This second round runs on the deltas that Apply returned during the first one.
  ASSERT_TRUE(f.db->Undo());
  ASSERT_TRUE(f.db->Redo());
  EXPECT_EQ(f.Value()->Get(), 3);
}

// The inner level takes 1 to 11, 50 and 151 less 1, which is 150; aborting it must bring back 1
// and keep the outer delta. Add(2) then gives 3, and a single undo takes off 2 and 1.
TEST(UndoDeltaTest, AbortedLevelsTakeBackOnlyTheirDeltas) {
  Fixture f;
  f.db->BeginTransaction("Outer");
  f.Value()->Add(1);
  f.db->BeginTransaction("Inner");
  f.Value()->Add(10);
  f.Value()->Set(50);
  f.Value()->Add(100);
  f.db->AbortTransaction();
  EXPECT_EQ(f.Value()->Get(), 1);
  f.Value()->Add(2);
  f.db->EndTransaction();
  EXPECT_EQ(f.Value()->Get(), 3);
  EXPECT_EQ(f.db->GetUndoStepCount(), 1);
  ASSERT_TRUE(f.db->Undo());
  EXPECT_EQ(f.Value()->Get(), 0);
}

// The value is 4, then 10, then the object is deleted. Undo has to restore the object before it
// takes off the 6, or the delta would have nothing to act on.
TEST(UndoDeltaTest, ADeltaOfAnObjectDeletedLaterInTheStepUndoesOnTheRestoredObject) {
  Fixture f;
  f.Value()->Set(4);
  f.db->BeginTransaction("Add and delete");
  f.Value()->Add(6);
  f.db->DeleteUID(f.uid);
  f.db->EndTransaction();
  EXPECT_FALSE(f.db->IsValidUID(f.uid));
  ASSERT_TRUE(f.db->Undo());  // the loose step with the Set stays
  ASSERT_TRUE(f.db->IsValidUID(f.uid));
  EXPECT_EQ(f.Value()->Get(), 4);
  ASSERT_TRUE(f.db->Redo());
  EXPECT_FALSE(f.db->IsValidUID(f.uid));
}

// Undo history cleared with changes outside any transaction: a later change there is recorded anew.
TEST(UndoDeltaTest, ChangesAfterClearingUndoAreRecorded) {
  Fixture f;
  f.Value()->Set(1);
  f.db->ClearUndo();
  // If the earlier Set left the object marked as already recorded, this change would go unrecorded
  // and Undo would have nothing to take back.
  f.Value()->Set(2);
  ASSERT_TRUE(f.db->Undo());
  EXPECT_EQ(f.Value()->Get(), 1);
  const UID made = f.db->NewUID(kCounterBoss);
  // The same for an object whose creation was in the cleared history: it stays, and undoing Set(9)
  // gives the initial 0.
  f.db->ClearUndo();
  InterfacePtr<ICounter> other(f.db.get(), made, IID_ICOUNTER);
  other->Set(9);
  ASSERT_TRUE(f.db->Undo());
  EXPECT_EQ(other->Get(), 0);
}

}  // namespace

namespace {
// A delta of a chosen size that fills its bytes with a mark, to tell whether another delta wrote over it.
template <size_t kSize>
class SizedDelta : public UndoDelta {
 public:
  explicit SizedDelta(unsigned char mark) { std::memset(mBytes, mark, kSize); }
  // The test makes and drops these deltas without applying them, so there is no inverse to return.
  std::unique_ptr<UndoDelta> Apply(IPMUnknown*) override { return nullptr; }
  bool Holds(unsigned char mark) const {
    for (unsigned char byte : mBytes) {
      if (byte != mark) return false;
    }
    return true;
  }

 private:
  // The object also carries what its virtual functions need, so it is larger than kSize; Made
  // therefore keeps the sizeof and not kSize.
  unsigned char mBytes[kSize];
};

struct Made {
  std::unique_ptr<UndoDelta> delta;
  // Remembers the concrete type, which the UndoDelta pointer alone does not tell.
  std::function<bool(const UndoDelta*)> holds;
  unsigned char mark;
  size_t size;  // of the delta's type
};

// Each size becomes a function of the same signature, so that they fit in one array. The cast in
// the lambda holds only for the delta made beside it, so the two must stay together in their Made.
template <size_t kSize>
Made MakeSized(unsigned char mark) {
  return Made{std::make_unique<SizedDelta<kSize>>(mark),
              [mark](const UndoDelta* delta) { return static_cast<const SizedDelta<kSize>*>(delta)->Holds(mark); },
              mark, sizeof(SizedDelta<kSize>)};
}
}  // namespace

// Deltas share memory blocks by size: many of each size, dropped in different orders and made again,
// each keeps its own bytes and its alignment.
TEST(UndoDeltaTest, DeltasOfManySizesKeepTheirOwnMemory) {
  using Maker = Made (*)(unsigned char);
  const Maker makers[] = {&MakeSized<1>,    &MakeSized<8>,    &MakeSized<40>,  &MakeSized<100>,
                          &MakeSized<230>,  &MakeSized<240>,  &MakeSized<241>, &MakeSized<600>,
                          &MakeSized<1024>, &MakeSized<1025>, &MakeSized<5000>};
  struct Case {
    const char* name;
    int count;
    int dropEvery;  // drops every n-th delta before making more
    bool dropFromEnd;
  };
  const Case cases[] = {
      {"few, none dropped", 10, 0, false},
      {"more than a block, every second dropped", 3000, 2, false},
      {"more than a block, every third dropped", 3000, 3, true},
      {"all dropped and made again", 2000, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Made> made;
    for (int i = 0; i < c.count; ++i) {
      // Marks step by 7 and are cut to a byte, so deltas made one after another differ in their
      // marks.
      made.push_back(makers[i % std::size(makers)](static_cast<unsigned char>(i * 7 + 1)));
    }
    if (c.dropEvery > 0) {
      std::vector<Made> kept;
      for (size_t i = 0; i < made.size(); ++i) {
        // Both directions drop the same positions, the multiples of dropEvery, but from opposite
        // ends. A dropEvery of 1 drops them all.
        const size_t at = c.dropFromEnd ? made.size() - 1 - i : i;
        if (at % static_cast<size_t>(c.dropEvery) == 0) {
          made[at].delta.reset();
        }
      }
      for (Made& entry : made) {
        // Moves only the pointers; the surviving deltas stay at their addresses while the new ones
        // are made around them.
        if (entry.delta) kept.push_back(std::move(entry));
      }
      made = std::move(kept);
      for (int i = 0; i < c.count; ++i) {
        // Steps through the 11 sizes by 5, giving 0, 5, 10, 4 and so on, so all sizes occur again
        // but in another order than before.
        made.push_back(makers[(i * 5) % std::size(makers)](static_cast<unsigned char>(i * 3 + 2)));
      }
    }
    for (const Made& entry : made) {
      ASSERT_TRUE(entry.holds(entry.delta.get())) << "mark " << int(entry.mark);
      // Aligned as any type of the delta's size may need.
      const size_t alignment = entry.size % alignof(std::max_align_t) == 0 ? alignof(std::max_align_t) : 8;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(entry.delta.get()) % alignment, 0u) << entry.size;
    }
  }
}
