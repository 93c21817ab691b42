// Implementations that record their changes as deltas instead of snapshots.
#include <gtest/gtest.h>

#include <memory>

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
    HostRecordUndoDelta(mBoss, this, std::make_unique<AddDelta>(-amount));
    mValue += amount;
  }
  void Set(int32 value) override {
    PreDirty();
    mValue = value;
  }
  void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferInt32(mValue); }

 private:
  class AddDelta : public UndoDelta {
   public:
    explicit AddDelta(int32 amount) : mAmount(amount) {}
    std::unique_ptr<UndoDelta> Apply(IPMUnknown* implementation) override {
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
    static bool defined = false;
    if (!defined) {
      defined = true;
      FactoryRegistry::Instance().Register(CREATE_PERSIST_PMINTERFACE(Counter, kCounterImpl));
      ClassRegistry::Instance().DefineClass(kCounterBoss, "kCounterBoss");
      ClassRegistry::Instance().AddInterface(kCounterBoss, IID_ICOUNTER, kCounterImpl);
    }
    uid = db->NewUID(kCounterBoss);
    db->ClearUndo();
  }
  InterfacePtr<ICounter> Value() { return InterfacePtr<ICounter>(db.get(), uid, IID_ICOUNTER); }
  std::unique_ptr<DataBase> db = DataBase::New(kDocBoss);
  UID uid;
};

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
  ASSERT_TRUE(f.db->Undo());
  ASSERT_TRUE(f.db->Redo());
  EXPECT_EQ(f.Value()->Get(), 3);
}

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
  f.Value()->Set(2);
  ASSERT_TRUE(f.db->Undo());
  EXPECT_EQ(f.Value()->Get(), 1);
  const UID made = f.db->NewUID(kCounterBoss);
  f.db->ClearUndo();
  InterfacePtr<ICounter> other(f.db.get(), made, IID_ICOUNTER);
  other->Set(9);
  ASSERT_TRUE(f.db->Undo());
  EXPECT_EQ(other->Get(), 0);
}

}  // namespace
