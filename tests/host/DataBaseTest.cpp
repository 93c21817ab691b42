/*
 * Checks an object database from the outside: objects are made by class and reached by UID through
 * typed interface pointers, then changed, saved, reopened, undone and redone. Most checks compare
 * either a value read through an interface or the whole file image from SaveToBytes, which also
 * shows differences the interfaces would not. Undo tests first call ClearUndo, so that the steps
 * left by their own setup do not mix with the step under test. Transactions nest, and the nested
 * tests keep their own model of what a rollback must restore. The last tests cover change counts
 * per implementation and the serial of a database.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "host/db/DataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/db/UIDList.h"
#include "host/object/CPMUnknown.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/InterfacePtr.h"

namespace {

// Gives a test a fresh database with kDocBoss at its root, so UIDs begin at the same point and the
// first object made gets UID 2.
struct Fixture {
  std::unique_ptr<DataBase> db = DataBase::New(kDocBoss);

  UID MakeObject(int32 number, const char* text) {
    const UID uid = db->NewUID(kTestPersistBoss);
    InterfacePtr<IIntData> value(db.get(), uid, IID_IINTDATA);
    InterfacePtr<IStringData> label(db.get(), uid, IID_ISTRINGDATA);
    // These changes are made outside a transaction unless the caller has opened one, and they can
    // still be undone. Tests that count or replay steps therefore clear the undo list after their
    // setup.
    value->Set(number);
    label->Set(PMString(text));
    return uid;
  }
  int32 Number(UID uid) {
    InterfacePtr<IIntData> value(db.get(), uid, IID_IINTDATA);
    // A missing object reads as -1 instead of crashing the test, so objects checked with this
    // helper should hold other numbers.
    return value ? value->Get() : -1;
  }
};

std::string TempPath(const char* name) { return testing::TempDir() + name; }

TEST(DataBaseTest, UIDsStartAboveTheRootAndAreNeverReused) {
  Fixture f;
  EXPECT_EQ(f.db->GetClass(kRootUID), kDocBoss);
  const UID first = f.db->NewUID(kTestPersistBoss);
  // The root has taken its UID already, so the first new object gets 2. After its deletion the
  // next one gets 3, which shows that a freed number is not handed out again.
  EXPECT_EQ(first, UID(2));
  EXPECT_TRUE(f.db->DeleteUID(first));
  EXPECT_EQ(f.db->GetClass(first), kInvalidClass);
  // Looking up a deleted UID yields an empty pointer, not an error, so code that holds on to a UID
  // has to test the pointer before using it.
  InterfacePtr<IIntData> stale(f.db.get(), first, IID_IINTDATA);
  EXPECT_FALSE(stale);
  EXPECT_EQ(f.db->NewUID(kTestPersistBoss), UID(3));
  EXPECT_EQ(f.db->NewUID(ClassID(0x7777)), kInvalidUID) << "an unknown class makes no object";
}

TEST(DataBaseTest, ABossWithoutTheInterfaceAnswersNil) {
  Fixture f;
  const UID uid = f.MakeObject(1, "x");
  InterfacePtr<IBoolData> missing(f.db.get(), uid, IID_IBOOLDATA);
  EXPECT_FALSE(missing);
  InterfacePtr<IIntData> value(f.db.get(), uid, IID_IINTDATA);
  EXPECT_EQ(::GetUID(value), uid);
  EXPECT_EQ(::GetDataBase(value), f.db.get());
}

TEST(DataBaseTest, SavedObjectsReadBackEqual) {
  Fixture f;
  // The text holds a character outside the basic plane, four bytes in UTF-8, so the file has to
  // carry more than plain ASCII. The second object covers a negative number and empty text.
  const UID a = f.MakeObject(42, "Price \xF0\x9F\x98\x80 list");
  const UID b = f.MakeObject(-7, "");
  {
    InterfacePtr<IUIDData> link(f.db.get(), a, IID_IUIDDATA);
    link->Set(f.db.get(), b);
  }
  const std::string path = TempPath("saved.zdoc");
  std::string error;
  ASSERT_EQ(f.db->SaveAs(path, &error), kSuccess) << error;
  // Saving resets the modified flag, and a database just opened starts unmodified as well.
  EXPECT_FALSE(f.db->IsModified());

  std::unique_ptr<DataBase> opened = DataBase::Open(path, &error);
  ASSERT_TRUE(opened) << error;
  EXPECT_FALSE(opened->IsModified());
  InterfacePtr<IIntData> value(opened.get(), a, IID_IINTDATA);
  InterfacePtr<IStringData> label(opened.get(), a, IID_ISTRINGDATA);
  InterfacePtr<IUIDData> link(opened.get(), a, IID_IUIDDATA);
  EXPECT_EQ(value->Get(), 42);
  EXPECT_EQ(label->Get().GetUTF8String(), "Price \xF0\x9F\x98\x80 list");
  // The link was set with the first database but comes back pointing into the opened one. A stored
  // reference thus follows the database it is read into, while the UID stays the same.
  EXPECT_EQ(link->GetRef(), UIDRef(opened.get(), b));
  EXPECT_EQ(opened->GetClass(b), kTestPersistBoss);
  EXPECT_EQ(opened->SaveToBytes(), f.db->SaveToBytes()) << "saving again gives the same bytes";
  // The opened database must go on counting above the UIDs in the file. Here b is 3, so a new
  // object may not get 2 or 3.
  EXPECT_GT(opened->NewUID(kTestPersistBoss).Get(), b.Get());
  std::remove(path.c_str());
}

TEST(DataBaseTest, DamagedFilesAreRefusedWithAMessage) {
  Fixture f;
  f.MakeObject(5, "five");
  const std::vector<uint8> good = f.db->SaveToBytes();
  std::string error;
  // The undamaged bytes have to open first, otherwise the refusals below would prove nothing.
  ASSERT_TRUE(DataBase::OpenFromBytes(good, &error)) << error;

  // Every truncation and every single flipped byte is refused.
  for (size_t length = 0; length < good.size(); ++length) {
    std::vector<uint8> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    // Cleared on each pass so that a message left by the previous length cannot satisfy the check
    // below.
    error.clear();
    EXPECT_FALSE(DataBase::OpenFromBytes(cut, &error)) << "truncated to " << length;
    EXPECT_FALSE(error.empty());
  }
  for (size_t i = 0; i < good.size(); ++i) {
    std::vector<uint8> bad = good;
    // XOR with a nonzero value changes the byte whatever it held, for example 0x00 becomes 0x5A,
    // so no pass tests the good bytes by accident.
    bad[i] ^= 0x5A;
    EXPECT_FALSE(DataBase::OpenFromBytes(bad, &error)) << "byte " << i;
  }
  EXPECT_FALSE(DataBase::Open(TempPath("no-such-file.zdoc"), &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(DataBaseTest, UndoOfPreDirtyRestoresTheOldStateAndRedoTheNew) {
  Fixture f;
  const UID uid = f.MakeObject(1, "one");
  // Drops the steps from making the object. The single Undo below then goes back to the value 1
  // and not further.
  f.db->ClearUndo();
  const std::vector<uint8> before = f.db->SaveToBytes();

  f.db->BeginTransaction("Change");
  InterfacePtr<IIntData> value(f.db.get(), uid, IID_IINTDATA);
  value->Set(2);
  value->Set(3);  // recorded once per step
  f.db->EndTransaction();
  const std::vector<uint8> after = f.db->SaveToBytes();
  EXPECT_TRUE(f.db->IsModified());

  ASSERT_TRUE(f.db->Undo());
  // The pointer was fetched before the undo and is used again after it, so undo and redo have to
  // reach objects that are already in use. The result is 1, not 2, because both Set calls belong
  // to one step.
  EXPECT_EQ(value->Get(), 1);
  EXPECT_EQ(f.db->SaveToBytes(), before);
  ASSERT_TRUE(f.db->Redo());
  EXPECT_EQ(value->Get(), 3);
  EXPECT_EQ(f.db->SaveToBytes(), after);
}

// Snapshots of every size: none in the stream's own room, just within and past it, and long ones.
TEST(DataBaseTest, SnapshotsOfAnySizeUndoAndRedoExactly) {
  for (const size_t length : {size_t{0}, size_t{1}, size_t{28}, size_t{30}, size_t{31}, size_t{600}, size_t{3000}}) {
    SCOPED_TRACE(length);
    Fixture f;
    const UID uid = f.MakeObject(1, std::string(length, 'a').c_str());
    f.db->ClearUndo();
    const std::vector<uint8> before = f.db->SaveToBytes();
    f.db->BeginTransaction("Change");
    InterfacePtr<IStringData> label(f.db.get(), uid, IID_ISTRINGDATA);
    // The new text differs from the old in length as well as content: 0 becomes 5, 28 becomes 19
    // and 600 becomes 305. Undo must therefore restore snapshots that are both shorter and longer
    // than the current state.
    label->Set(PMString(std::string(length / 2 + 5, 'b')));
    f.db->EndTransaction();
    const std::vector<uint8> after = f.db->SaveToBytes();
    // The second round shows that the first undo and redo left both snapshots fit for use again.
    for (int32 round = 0; round < 2; ++round) {
      ASSERT_TRUE(f.db->Undo());
      EXPECT_EQ(label->Get().CharCount(), static_cast<int32>(length));
      EXPECT_EQ(f.db->SaveToBytes(), before);
      ASSERT_TRUE(f.db->Redo());
      EXPECT_EQ(f.db->SaveToBytes(), after);
    }
  }
}

// Steps one after the other over few and many objects: each step records every object it changes once,
// whatever the steps before it recorded, and a nested level rolled back inside one restores its part.
TEST(DataBaseTest, EachStepRecordsItsChangesAfterStepsOverManyObjects) {
  for (const int32 count : {3, 9, 40, 700}) {
    SCOPED_TRACE(count);
    Fixture f;
    std::vector<UID> uids;
    for (int32 i = 0; i < count; ++i) uids.push_back(f.MakeObject(i, "o"));
    f.db->ClearUndo();
    // Changes an object three times but ends on base + i. In step 1 the object at index 2 goes
    // 1002, 1003, 1002, so a second recording in the same step could bring back a value from the
    // middle.
    auto set = [&](int32 base) {
      for (int32 i = 0; i < count; ++i) {
        InterfacePtr<IIntData> value(f.db.get(), uids[static_cast<size_t>(i)], IID_IINTDATA);
        value->Set(base + i);
        value->Set(base + i + 1);
        value->Set(base + i);
      }
    };
    // A failed ASSERT in here leaves only this lambda, and the test itself goes on.
    auto expect = [&](int32 base) {
      for (int32 i = 0; i < count; ++i) ASSERT_EQ(f.Number(uids[static_cast<size_t>(i)]), base + i) << i;
    };
    for (int32 step = 1; step <= 3; ++step) {
      f.db->BeginTransaction("Step");
      set(1000 * step);
      if (step == 2) {
        // The inner level moves the objects to 50000 + i after the outer one has recorded them at
        // this step. Its abort must return to 2000 + i, the state where the inner level began, and
        // not to the 1000 + i of the step before.
        f.db->BeginTransaction("Inner");
        set(50000);
        f.db->AbortTransaction();
        expect(2000);
      }
      f.db->EndTransaction();
    }
    expect(3000);
    for (int32 step = 3; step >= 1; --step) {
      ASSERT_TRUE(f.db->Undo());
      // Undoing step 3 shows 2000 + i, and undoing step 1 shows plain i, the number given when the
      // object was made.
      expect(1000 * (step - 1));
    }
    for (int32 step = 1; step <= 3; ++step) {
      ASSERT_TRUE(f.db->Redo());
      expect(1000 * step);
    }
  }
}

TEST(DataBaseTest, UndoBringsBackDeletedObjectsAndRemovesCreatedOnes) {
  Fixture f;
  const UID kept = f.MakeObject(10, "kept");
  f.db->ClearUndo();
  const std::vector<uint8> before = f.db->SaveToBytes();

  f.db->BeginTransaction("Mixed");
  const UID created = f.MakeObject(20, "created");
  // Creation and deletion share one step, so a single Undo has to remove one object and bring the
  // other back under its old UID with its data.
  EXPECT_TRUE(f.db->DeleteUID(kept));
  f.db->EndTransaction();
  EXPECT_EQ(f.db->GetClass(kept), kInvalidClass);

  ASSERT_TRUE(f.db->Undo());
  EXPECT_EQ(f.db->GetClass(created), kInvalidClass);
  EXPECT_EQ(f.Number(kept), 10);
  // A UID was handed out in between, yet the bytes must match, so undo may leave no trace of it in
  // the file.
  EXPECT_EQ(f.db->SaveToBytes(), before);
  ASSERT_TRUE(f.db->Redo());
  EXPECT_EQ(f.Number(created), 20);
  EXPECT_EQ(f.db->GetClass(kept), kInvalidClass);
}

TEST(DataBaseTest, AbortingANestedTransactionRollsBackOnlyItsChanges) {
  Fixture f;
  const UID uid = f.MakeObject(1, "one");
  f.db->ClearUndo();
  InterfacePtr<IIntData> value(f.db.get(), uid, IID_IINTDATA);
  f.db->BeginTransaction("Outer");
  value->Set(2);
  f.db->BeginTransaction("Inner");
  value->Set(3);
  const UID inner = f.MakeObject(9, "inner");
  f.db->AbortTransaction();
  // The abort takes the value from 3 back to 2, the outer level's own change. That change stays
  // recorded, so the Undo after EndTransaction returns to 1.
  EXPECT_EQ(value->Get(), 2);
  EXPECT_EQ(f.db->GetClass(inner), kInvalidClass);
  f.db->EndTransaction();
  ASSERT_TRUE(f.db->Undo());
  EXPECT_EQ(value->Get(), 1);
}

// Nested levels that end hand what they recorded to the outer level, and levels that abort forget it:
// each rollback restores the value at its level's start and removes the objects made since, and undo
// the state before the steps. Ops: 'b' begins, 'e' ends, 'a' aborts a level, a digit sets the value,
// 'n' makes an object and changes it twice.
TEST(DataBaseTest, NestedLevelsRecordWhatTheirRollbackNeeds) {
  // Take the first script: 2 is set in the outer level, 3 in a level that ends and 4 around it.
  // The first abort goes back to 2, the second drops 5, and the script finishes on 2 with 1 as the
  // undone value.
  const char* const scripts[] = {
      "b2bb3e4ab5ae",      "bbb3ea6b7ae",  "bb2b3a4ae",      "b2b3b4eb5aeb6ae", "bbb3bb4eeab5eee",
      "b2bb3eb4a5ab6ee",   "bbbb3eeeb4ae", "b2e3b4bb5aee",   "b2ab3bb4aae",     "nbnbn3ea4",
      "bnbbneb2ae4nbn5ae", "n2bnbneenb3a", "bnbnb3nabn4eae",
  };
  for (const char* script : scripts) {
    int depth = 0;
    // Checks that begins and closings balance, so a mistyped script fails here and not as a
    // confusing database error.
    for (const char* op = script; *op != 0; ++op) depth += *op == 'b' ? 1 : *op == 'e' || *op == 'a' ? -1 : 0;
    ASSERT_EQ(depth, 0) << script;
  }
  for (const char* script : scripts) {
    Fixture f;
    const UID uid = f.MakeObject(1, "one");
    f.db->ClearUndo();
    InterfacePtr<IIntData> value(f.db.get(), uid, IID_IINTDATA);
    std::vector<int32> atStart;
    // The first entry has no level of its own and collects objects made outside transactions. It
    // is the one entry left when a script ends.
    std::vector<std::vector<UID>> made(1);  // per open level, the loose step's first
    for (const char* op = script; *op != 0; ++op) {
      if (*op == 'b') {
        f.db->BeginTransaction("Level");
        atStart.push_back(value->Get());
        made.emplace_back();
      } else if (*op == 'e') {
        f.db->EndTransaction();
        atStart.pop_back();
        // Copied before the pop, since a reference to the last entry would dangle afterwards. The
        // objects then go to the outer level, whose own abort must remove them too.
        const std::vector<UID> level = made.back();
        made.pop_back();
        made.back().insert(made.back().end(), level.begin(), level.end());
      } else if (*op == 'a') {
        f.db->AbortTransaction();
        ASSERT_EQ(value->Get(), atStart.back()) << script << " at " << (op - script);
        for (UID gone : made.back()) ASSERT_EQ(f.db->GetClass(gone), kInvalidClass) << script;
        atStart.pop_back();
        made.pop_back();
      } else if (*op == 'n') {
        const UID object = f.MakeObject(5, "new");
        InterfacePtr<IIntData> number(f.db.get(), object, IID_IINTDATA);
        number->Set(6);
        made.back().push_back(object);
      } else {
        value->Set(*op - '0');
      }
    }
    ASSERT_TRUE(atStart.empty()) << script;
    // This is the value redo has to arrive at. For "n2bnbneenb3a" it is 2, because the 3 was set
    // in a level that aborted.
    const int32 last = value->Get();
    while (f.db->CanUndo()) ASSERT_TRUE(f.db->Undo()) << script;
    EXPECT_EQ(value->Get(), 1) << script;
    // Objects from aborted levels were checked and dropped during the run, so this list holds the
    // survivors, which undo removes and redo brings back with the number 6.
    for (UID object : made.back()) EXPECT_EQ(f.db->GetClass(object), kInvalidClass) << script;
    while (f.db->CanRedo()) ASSERT_TRUE(f.db->Redo()) << script;
    EXPECT_EQ(value->Get(), last) << script;
    for (UID object : made.back()) EXPECT_EQ(f.Number(object), 6) << script;
  }
}

// A long step keeps its changes in chunks; rolling a nested level back cuts them anywhere, also at and
// across the edge of a chunk, and undo and redo take the rest back and forth in order.
TEST(DataBaseTest, RollingBackPartOfALongStepKeepsTheRestInOrder) {
  struct Case {
    int before;  // objects the outer level makes first (each records one change)
    int inner;   // objects of the nested level that is rolled back
    int after;   // objects the outer level makes after the rollback
  };
  const Case cases[] = {{3, 2, 1}, {1000, 100, 5}, {1024, 5, 3}, {1023, 1, 1}, {2048, 1027, 2000}, {0, 3000, 0}};
  for (const Case& c : cases) {
    Fixture f;
    // Starts with no steps, so that the step count checked below comes from this case alone.
    f.db->ClearUndo();
    std::vector<UID> kept;
    std::vector<UID> dropped;
    f.db->BeginTransaction("Outer");
    for (int i = 0; i < c.before; ++i) kept.push_back(f.db->NewUID(kTestPersistBoss));
    f.db->BeginTransaction("Inner");
    for (int i = 0; i < c.inner; ++i) dropped.push_back(f.db->NewUID(kTestPersistBoss));
    f.db->AbortTransaction();
    for (int i = 0; i < c.after; ++i) kept.push_back(f.db->NewUID(kTestPersistBoss));
    f.db->EndTransaction();
    const std::string name = std::to_string(c.before) + "/" + std::to_string(c.inner) + "/" + std::to_string(c.after);
    for (UID uid : dropped) ASSERT_EQ(f.db->GetClass(uid), kInvalidClass) << name;
    for (UID uid : kept) ASSERT_EQ(f.db->GetClass(uid), kTestPersistBoss) << name;
    // A step that ends up with no changes is not kept. In the case 0/3000/0 the rollback takes
    // everything, so the count is 0 and there is nothing to undo.
    ASSERT_EQ(f.db->GetUndoStepCount(), c.before + c.after > 0 ? 1 : 0) << name;
    if (c.before + c.after == 0) continue;
    ASSERT_TRUE(f.db->Undo());
    for (UID uid : kept) ASSERT_EQ(f.db->GetClass(uid), kInvalidClass) << name;
    ASSERT_TRUE(f.db->Redo());
    for (UID uid : kept) ASSERT_EQ(f.db->GetClass(uid), kTestPersistBoss) << name;
    // Redo replays what the outer level kept; in the case 1024/5/3 that is 1027 objects, and the 5
    // rolled back must stay gone.
    for (UID uid : dropped) ASSERT_EQ(f.db->GetClass(uid), kInvalidClass) << name;
  }
}

// A test boss that owns a list of other objects.
class IOwnedList : public IPMUnknown {
 public:
  // Hands out the list itself, so a change made through it bypasses any setter. Callers must call
  // PreDirty first, as the test below does.
  virtual UIDList& Get() = 0;
};
class OwnedList : public CPMUnknown<IOwnedList> {
 public:
  explicit OwnedList(IPMUnknown* boss) : CPMUnknown<IOwnedList>(boss), mList(::GetDataBase(boss)) {}
  UIDList& Get() override { return mList; }
  // The same call serves reading and writing. The interface is private to this test, so the
  // database can learn of the owned objects only through this function, and deleting them with
  // their owner rests on it.
  void ReadWrite(IPMStream* stream, ImplementationID) { mList.ReadWriteXferObject(stream); }

 private:
  UIDList mList;
};
constexpr ClassID kOwnerBoss(0x1E0);
constexpr PMIID IID_IOWNEDLIST(0x1E0);
constexpr ImplementationID kOwnedListImpl(0x1E0);

TEST(DataBaseTest, ARolledBackChangeLeavesAnUnmodifiedDocumentUnmodified) {
  Fixture f;
  const UID uid = f.MakeObject(1, "one");
  f.db->ClearUndo();
  // Making the object has marked the document as modified, so the flag is reset to show that the
  // abort brings it back to this state.
  f.db->SetModified(kFalse);
  f.db->BeginTransaction("Failing");
  InterfacePtr<IIntData> value(f.db.get(), uid, IID_IINTDATA);
  value->Set(5);
  f.db->AbortTransaction();
  EXPECT_EQ(value->Get(), 1);
  EXPECT_FALSE(f.db->IsModified());
  EXPECT_FALSE(f.db->CanUndo());
}

TEST(DataBaseTest, DeletingAnOwnerDeletesWhatItOwns) {
  // The registries are shared by the whole process, so the guard keeps a repeated run from
  // defining the class twice.
  if (!ClassRegistry::Instance().IsDefined(kOwnerBoss)) {
    FactoryRegistry::Instance().Register(CREATE_PERSIST_PMINTERFACE(OwnedList, kOwnedListImpl));
    ClassRegistry::Instance().DefineClass(kOwnerBoss, "kOwnerBoss");
    ClassRegistry::Instance().AddInterface(kOwnerBoss, IID_IOWNEDLIST, kOwnedListImpl);
  }
  Fixture f;
  const UID owner = f.db->NewUID(kOwnerBoss);
  const UID inner = f.db->NewUID(kOwnerBoss);
  const UID leaf = f.MakeObject(7, "leaf");
  const UID other = f.MakeObject(8, "other");
  {
    InterfacePtr<IOwnedList> list(f.db.get(), owner, IID_IOWNEDLIST);
    // Announces the change before the list is touched, because Append on the returned reference
    // gives the object no chance to do so.
    list->PreDirty();
    list->Get().Append(inner);
    InterfacePtr<IOwnedList> innerList(f.db.get(), inner, IID_IOWNEDLIST);
    innerList->PreDirty();
    innerList->Get().Append(leaf);
  }
  f.db->ClearUndo();
  const std::vector<uint8> before = f.db->SaveToBytes();
  // The chain is two deep, owner to inner to leaf, and the deletion must follow it to the end. One
  // Undo then brings the three back together, although no transaction was opened.
  EXPECT_TRUE(f.db->DeleteUID(owner));
  EXPECT_EQ(f.db->GetClass(owner), kInvalidClass);
  EXPECT_EQ(f.db->GetClass(inner), kInvalidClass);
  EXPECT_EQ(f.db->GetClass(leaf), kInvalidClass);
  EXPECT_EQ(f.Number(other), 8);
  ASSERT_TRUE(f.db->Undo());
  EXPECT_EQ(f.Number(leaf), 7);
  EXPECT_EQ(f.db->SaveToBytes(), before);
}

TEST(DataBaseTest, PlugInDataVersionsOfAFileAreKept) {
  Fixture f;
  std::string error;
  std::unique_ptr<DataBase> opened = DataBase::OpenFromBytes(f.db->SaveToBytes(), &error);
  ASSERT_TRUE(opened) << error;
  // Starting at -1 shows that the call writes both results: a plug-in the file has no entry for
  // reads as version 0.0.
  int32 major = -1, minor = -1;
  opened->GetPlugInDataVersion(0x999999, &major, &minor);
  EXPECT_EQ(major, 0);
  EXPECT_EQ(minor, 0);
}

}  // namespace

namespace {

// Change counts are kept per implementation; implementations whose counts share a place among the
// counts last changed still count apart.
TEST(DataBaseTest, ChangeCountsOfManyImplementationsCountApart) {
  Fixture f;
  const UID uid = f.MakeObject(1, "x");
  InterfacePtr<IPMPersist> persist(f.db.get(), uid, IID_IPMPERSIST);
  // The raw pointer is used throughout the test, so persist has to stay in scope to hold the
  // object.
  const auto* boss = static_cast<const HostBoss*>(persist.get());
  // Neighbouring IDs and IDs 16 and 256 apart, changed in turns and in runs.
  std::vector<ImplementationID> ids;
  for (uint32 i = 0; i < 40; ++i) ids.push_back(ImplementationID(0x5000 + i));
  for (uint32 i = 0; i < 8; ++i) ids.push_back(ImplementationID(0x6000 + 16 * i));
  for (uint32 i = 0; i < 8; ++i) ids.push_back(ImplementationID(0x7000 + 256 * i));
  std::vector<uint64> before;
  // Counts need not start at zero, so the test compares how far they moved.
  for (ImplementationID id : ids) before.push_back(f.db->GetChangeCount(id));
  std::vector<uint64> made(ids.size(), 0);
  for (int32 round = 0; round < 5; ++round) {
    for (size_t i = 0; i < ids.size(); ++i) {
      // Gives each implementation 0 to 3 changes per round in a shifting pattern. Index 0 gets 0,
      // 1, 2, 3, 0, which is 6 in total, and index 1 gets 3, 0, 1, 2, 3, which is 9, so counts
      // mixed up between neighbours show.
      const int32 times = static_cast<int32>((i * 7 + static_cast<size_t>(round)) % 4);
      for (int32 t = 0; t < times; ++t) f.db->RecordDelta(boss, ids[i], nullptr);
      made[i] += static_cast<uint64>(times);
    }
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(f.db->GetChangeCount(ids[i]), before[i] + made[i]) << "implementation " << ids[i].Get();
  }
}

}  // namespace

namespace {

// What was derived from an object's data is told stale by the change counts also when the object goes,
// and the serial tells databases apart.
TEST(DataBaseTest, DeletingAnObjectMovesTheChangeCountsOfItsData) {
  Fixture f;
  const UID doomed = f.MakeObject(1, "doomed");
  std::vector<ImplementationID> ids;
  {
    InterfacePtr<IPMPersist> persist(f.db.get(), doomed, IID_IPMPERSIST);
    // The IDs are kept outside the scope because the object, and the pointer to it, must not be
    // needed after the deletion.
    ids = static_cast<const HostBoss*>(persist.get())->GetPersistentImplementations();
  }
  ASSERT_FALSE(ids.empty());
  std::vector<uint64> before;
  for (ImplementationID id : ids) before.push_back(f.db->GetChangeCount(id));
  ASSERT_TRUE(f.db->DeleteUID(doomed));
  // Requires that the count moved, not by how much, which is enough for a cached result to be seen
  // as stale.
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_GT(f.db->GetChangeCount(ids[i]), before[i]) << ids[i].Get();
}

TEST(DataBaseTest, EachDataBaseHasASerialOfItsOwn) {
  Fixture f;
  const uint64 first = f.db->GetSerial();
  EXPECT_NE(first, 0u);
  std::unique_ptr<DataBase> other = DataBase::New(kDocBoss);
  EXPECT_NE(other->GetSerial(), first);
  EXPECT_EQ(f.db->GetSerial(), first) << "asked again after another";
  // Destroys one database before making the next, so the serial has to keep rising even when an
  // earlier database is gone.
  other.reset();
  std::unique_ptr<DataBase> later = DataBase::New(kDocBoss);
  EXPECT_GT(later->GetSerial(), first);
}

}  // namespace
