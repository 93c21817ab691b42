#include <gtest/gtest.h>

#include <boost/crc.hpp>

#include "host/db/DataBase.h"
#include "host/db/IPMStream.h"
#include "host/object/ClassRegistry.h"
#include "host/object/DataInterfaceImpls.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/InterfacePtr.h"

namespace {

// Classes and implementations of these tests only; each case takes its own range.
uint32 gNextID = 0x1E0000;

// A definition change made while a boss of the class lives and has made its IIntData.
enum class Change { kAddInterface, kAddInterfaceToParent, kReplaceImplementation, kRegisterFactoryLate };

struct LayoutCase {
  const char* name;
  Change change;
  bool intIsTheSameObject;  // the implementation made before the change still answers IIntData
  bool answersBool;         // the boss answers IBoolData after the change
};

const LayoutCase kLayoutCases[] = {
    {"an interface added to the class", Change::kAddInterface, true, true},
    {"an interface added to the parent", Change::kAddInterfaceToParent, true, true},
    {"the interface served by another implementation", Change::kReplaceImplementation, false, false},
    {"the factory of a listed implementation registered late", Change::kRegisterFactoryLate, true, true},
};

TEST(ClassLayoutTest, LiveBossesFollowDefinitionChanges) {
  ClassRegistry& classes = ClassRegistry::Instance();
  for (const LayoutCase& c : kLayoutCases) {
    for (bool stored : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (stored ? ", stored" : ", not stored"));
      const ClassID parent(gNextID++);
      const ClassID child(gNextID++);
      const ImplementationID lateBool(gNextID++);
      ASSERT_TRUE(classes.DefineClass(parent, "parent"));
      ASSERT_TRUE(classes.DefineClass(child, "child", parent));
      classes.AddInterface(child, IID_IINTDATA, kPersistIntDataImpl);
      classes.AddInterface(parent, IID_ISTRINGDATA, kStringDataImpl);
      if (c.change == Change::kRegisterFactoryLate) classes.AddInterface(child, IID_IBOOLDATA, lateBool);

      std::unique_ptr<DataBase> db = DataBase::New(kDocBoss);
      InterfacePtr<IIntData> before;
      if (stored) {
        const UID uid = db->NewUID(child);
        before = InterfacePtr<IIntData>(db.get(), uid, IID_IINTDATA);
      } else {
        before.reset(static_cast<IIntData*>(CreateObject(child, IID_IINTDATA)));
      }
      ASSERT_TRUE(before);
      before->Set(7);
      EXPECT_FALSE(InterfacePtr<IBoolData>(before, IID_IBOOLDATA)) << "no IBoolData before the change";

      switch (c.change) {
        case Change::kAddInterface:
          classes.AddInterface(child, IID_IBOOLDATA, kBoolDataImpl);
          break;
        case Change::kAddInterfaceToParent:
          classes.AddInterface(parent, IID_IBOOLDATA, kBoolDataImpl);
          break;
        case Change::kReplaceImplementation:
          classes.AddInterface(child, IID_IINTDATA, kIntDataImpl);
          break;
        case Change::kRegisterFactoryLate:
          ASSERT_TRUE(FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(BoolDataImpl<false>, lateBool)));
          break;
      }

      InterfacePtr<IIntData> after(before, IID_IINTDATA);
      ASSERT_TRUE(after);
      EXPECT_EQ(after.get() == before.get(), c.intIsTheSameObject);
      EXPECT_EQ(after->Get(), c.intIsTheSameObject ? 7 : 0);
      EXPECT_EQ(before->Get(), 7) << "an implementation made before stays alive with its boss";
      InterfacePtr<IBoolData> flag(before, IID_IBOOLDATA);
      EXPECT_EQ(static_cast<bool>(flag), c.answersBool);
      InterfacePtr<IStringData> inherited(after, IID_ISTRINGDATA);
      EXPECT_TRUE(inherited) << "the parent's interfaces are still answered";
      // Interfaces of one boss share one identity.
      EXPECT_EQ(::GetUID(after), ::GetUID(before));
    }
  }
}

// Implementations of a chosen size and alignment that note their lives, the order they go in, and
// whether they were made where their type needs.
std::vector<uint32> gGone;
int32 gLive = 0;
int32 gMisaligned = 0;

template <size_t Size, size_t Align = alignof(int32)>
class Sized : public ValueDataImpl<int32, false> {
 public:
  explicit Sized(IPMUnknown* boss) : ValueDataImpl<int32, false>(boss) {
    ++gLive;
    if (reinterpret_cast<uintptr_t>(this) % alignof(Sized) != 0) ++gMisaligned;
  }
  ~Sized() override {
    --gLive;
    gGone.push_back(mID);
  }
  void SetID(uint32 id) { mID = id; }

 private:
  uint32 mID = 0;
  alignas(Align) char mBallast[Size] = {};
};

using WideSized = Sized<24, alignof(std::max_align_t)>;

struct PlacementCase {
  const char* name;
  // Of the implementations, in the order the class lists them: 8, 64 or 4000; -8 for 8 kept apart; 24
  // for 24 aligned like std::max_align_t.
  std::vector<int> sizes;
  int32 madeBeforeChange;  // implementations asked for before an interface is added to the class
};

const PlacementCase kPlacementCases[] = {
    {"small ones", {8, 64, 8}, 3},
    {"one too large to keep in the boss", {8, 4000, 64}, 3},
    {"more than fit together", {4000, 64, 4000, 4000, 8}, 5},
    {"some made before the class changes", {64, 8, 64, 8}, 2},
    {"none made before the class changes", {8, 8}, 0},
    {"one kept apart among small ones", {8, -8, 64}, 3},
    {"kept apart, made after the class changes", {-8, 8, -8}, 1},
    {"one aligned widely after small ones", {8, 24, 8}, 3},
    {"small ones only, the boss aligned less", {8, 8, 8}, 1},
};

TEST(ClassLayoutTest, ImplementationsInTheBossMemoryLiveAndGoWithIt) {
  ClassRegistry& classes = ClassRegistry::Instance();
  for (const PlacementCase& c : kPlacementCases) {
    for (bool stored : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (stored ? ", stored" : ", not stored"));
      const ClassID boss(gNextID++);
      ASSERT_TRUE(classes.DefineClass(boss, "sized"));
      std::vector<PMIID> faces;
      std::vector<uint32> ids;
      // Listed in falling ID order, so that ID order differs from the making order.
      const uint32 base = gNextID;
      gNextID += 2 * static_cast<uint32>(c.sizes.size()) + 2;
      for (size_t i = 0; i < c.sizes.size(); ++i) {
        const ImplementationID id(base + static_cast<uint32>(c.sizes.size() - i));
        const PMIID face(base + 100 + static_cast<uint32>(i));
        ImplementationFactory factory = c.sizes[i] == 8    ? CREATE_PMINTERFACE(Sized<8>, id)
                                        : c.sizes[i] == -8 ? CREATE_APART_PMINTERFACE(Sized<8>, id)
                                        : c.sizes[i] == 24 ? CREATE_PMINTERFACE(WideSized, id)
                                        : c.sizes[i] == 64 ? CREATE_PMINTERFACE(Sized<64>, id)
                                                           : CREATE_PMINTERFACE(Sized<4000>, id);
        ASSERT_TRUE(FactoryRegistry::Instance().Register(factory));
        classes.AddInterface(boss, face, id);
        faces.push_back(face);
        ids.push_back(id.Get());
      }
      const ImplementationID added(base + static_cast<uint32>(c.sizes.size()) + 1);
      ASSERT_TRUE(FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(Sized<8>, added)));

      gGone.clear();
      gLive = 0;
      gMisaligned = 0;
      {
        std::unique_ptr<DataBase> db = DataBase::New(kDocBoss);
        const UID uid = stored ? db->NewUID(boss) : kInvalidUID;
        InterfacePtr<IPMUnknown> first(stored ? db->Instantiate(uid, IID_IPMPERSIST)
                                              : CreateObject(boss, IID_IPMPERSIST));
        ASSERT_TRUE(first);
        auto ask = [&](PMIID face, uint32 id, int32 value) {
          InterfacePtr<IIntData> data(first, face);
          ASSERT_TRUE(data);
          data->Set(value);
          EXPECT_EQ(static_cast<const HostBoss*>(first.get())->FindImplementationID(data), ImplementationID(id));
          // Each Sized<N> is a ValueDataImpl<int32, false> first; the ID tells them apart when they go.
          if (auto* small = dynamic_cast<Sized<8>*>(data.get())) small->SetID(id);
          if (auto* medium = dynamic_cast<Sized<64>*>(data.get())) medium->SetID(id);
          if (auto* large = dynamic_cast<Sized<4000>*>(data.get())) large->SetID(id);
          if (auto* wide = dynamic_cast<WideSized*>(data.get())) wide->SetID(id);
        };
        for (int32 i = 0; i < c.madeBeforeChange; ++i) ask(faces[i], ids[i], 10 + i);
        const PMIID addedFace(base + 99);
        classes.AddInterface(boss, addedFace, added);
        for (size_t i = static_cast<size_t>(c.madeBeforeChange); i < faces.size(); ++i) {
          ask(faces[i], ids[i], 10 + static_cast<int32>(i));
        }
        ask(addedFace, added.Get(), 99);
        EXPECT_EQ(gLive, static_cast<int32>(faces.size()) + 1);
        for (size_t i = 0; i < faces.size(); ++i) {
          InterfacePtr<IIntData> data(first, faces[i]);
          EXPECT_EQ(data->Get(), 10 + static_cast<int32>(i)) << "implementation " << i;
        }
        InterfacePtr<IIntData> last(first, addedFace);
        EXPECT_EQ(last->Get(), 99);
      }
      EXPECT_EQ(gLive, 0) << "every implementation went with its boss";
      EXPECT_EQ(gMisaligned, 0) << "every implementation was made aligned as its type needs";
      // Made in the listed order, the added one last; the last made goes first.
      std::vector<uint32> order = ids;
      order.push_back(added.Get());
      std::reverse(order.begin(), order.end());
      EXPECT_EQ(gGone, order) << "implementations go in reverse making order";
    }
  }
}

// A document file's bytes with the objects at the UIDs, each of kTestPersistBoss holding its UID as
// its IIntData (the root is a document).
std::vector<uint8> FileWithObjects(const std::vector<uint32>& uids) {
  MemoryStream out;
  uint8 magic[4] = {'Z', 'D', 'O', 'C'};
  out.XferBytes(magic, 4);
  int32 format = 1, plugIns = 0;
  out.XferInt32(format);
  out.XferInt32(plugIns);
  int32 objects = static_cast<int32>(uids.size());
  out.XferInt32(objects);
  for (uint32 uid : uids) {
    int32 id = static_cast<int32>(uid);
    int32 classID = static_cast<int32>(uid == 1 ? kDocBoss.Get() : kTestPersistBoss.Get());
    int32 count = uid == 1 ? 0 : 1;
    out.XferInt32(id);
    out.XferInt32(classID);
    out.XferInt32(count);
    if (uid == 1) continue;
    int32 implementation = static_cast<int32>(kPersistIntDataImpl.Get()), length = 4;
    out.XferInt32(implementation);
    out.XferInt32(length);
    out.XferInt32(id);
  }
  boost::crc_32_type crc;
  crc.process_bytes(out.GetBytes().data(), out.GetBytes().size());
  int32 checksum = static_cast<int32>(crc.checksum());
  out.XferInt32(checksum);
  return out.TakeBytes();
}

int32 NumberOf(IDataBase* db, UID uid) {
  InterfacePtr<IIntData> value(db, uid, IID_IINTDATA);
  return value ? value->Get() : -1;
}

struct UIDCase {
  const char* name;
  std::vector<uint32> uids;  // as the file lists them
};

const UIDCase kUIDCases[] = {
    {"dense", {1, 2, 3, 4}},
    {"with holes", {1, 3, 9, 40}},
    {"listed out of order", {1, 30, 2, 17}},
    {"one far beyond the rest", {1, 2, 3000000}},
    {"several far apart", {1, 5000000, 70000, 2, 900000000}},
    {"far at first, then reached by nearer ones", {1, 6000, 2000, 5000}},
};

TEST(ClassLayoutTest, ObjectsAtAnyUIDsOpenSaveAndChange) {
  for (const UIDCase& c : kUIDCases) {
    SCOPED_TRACE(c.name);
    std::string error;
    std::unique_ptr<DataBase> db = DataBase::OpenFromBytes(FileWithObjects(c.uids), &error);
    ASSERT_TRUE(db) << error;
    std::vector<UID> expected;
    for (uint32 uid : c.uids) expected.push_back(UID(uid));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(db->GetObjectUIDs(), expected);
    for (uint32 uid : c.uids) {
      if (uid != 1) {
        EXPECT_EQ(NumberOf(db.get(), UID(uid)), static_cast<int32>(uid));
      }
    }
    EXPECT_EQ(db->GetClass(UID(expected.back().Get() + 1)), kInvalidClass);

    // New objects come after the highest UID; a deleted far object comes back with undo.
    const UID highest = expected.back();
    db->BeginTransaction("Change");
    const UID made = db->NewUID(kTestPersistBoss);
    EXPECT_EQ(made, UID(highest.Get() + 1));
    InterfacePtr<IIntData>(db.get(), made, IID_IINTDATA)->Set(-5);
    EXPECT_TRUE(db->DeleteUID(highest));
    db->EndTransaction();
    EXPECT_EQ(db->GetClass(highest), kInvalidClass);
    EXPECT_EQ(NumberOf(db.get(), made), -5);
    ASSERT_TRUE(db->Undo());
    EXPECT_EQ(db->GetObjectUIDs(), expected);
    EXPECT_EQ(NumberOf(db.get(), highest), static_cast<int32>(highest.Get()));
    ASSERT_TRUE(db->Redo());

    std::unique_ptr<DataBase> reopened = DataBase::OpenFromBytes(db->SaveToBytes(), &error);
    ASSERT_TRUE(reopened) << error;
    std::vector<UID> now = expected;
    now.pop_back();
    now.push_back(made);
    EXPECT_EQ(reopened->GetObjectUIDs(), now);
    EXPECT_EQ(NumberOf(reopened.get(), made), -5);
  }
}

// Changes of many objects at nested levels: each level records an object once, an aborted level gives
// back only its own changes, and a finished step records anew in the next.
TEST(ClassLayoutTest, NestedLevelsRecordEachObjectOncePerStep) {
  for (int32 count : {1, 2, 8, 9, 40, 5000}) {
    SCOPED_TRACE(count);
    std::unique_ptr<DataBase> db = DataBase::New(kDocBoss);
    std::vector<UID> uids;
    for (int32 i = 0; i < count; ++i) uids.push_back(db->NewUID(kTestPersistBoss));
    db->ClearUndo();
    auto setAll = [&](int32 value) {
      for (UID uid : uids) InterfacePtr<IIntData>(db.get(), uid, IID_IINTDATA)->Set(value);
    };
    auto expectAll = [&](int32 value) {
      for (UID uid : uids) {
        if (NumberOf(db.get(), uid) != value) {
          ADD_FAILURE() << "object " << uid.Get() << " holds " << NumberOf(db.get(), uid) << ", not " << value;
          return;
        }
      }
    };

    db->BeginTransaction("Outer");
    db->BeginTransaction("");
    setAll(1);
    db->EndTransaction();
    setAll(2);
    db->BeginTransaction("");
    setAll(3);
    db->AbortTransaction();
    expectAll(2);
    db->EndTransaction();
    EXPECT_EQ(db->GetUndoStepCount(), 1);

    db->BeginTransaction("Next");
    setAll(4);
    db->EndTransaction();
    ASSERT_TRUE(db->Undo());
    expectAll(2);
    ASSERT_TRUE(db->Undo());
    expectAll(0);
    ASSERT_TRUE(db->Redo());
    expectAll(2);
    ASSERT_TRUE(db->Redo());
    expectAll(4);
  }
}

// Bosses are made in the memory of bosses gone: each still starts with new implementations and the
// class's own layout, also when classes of other sizes come and go between.
TEST(ClassLayoutTest, BossesMadeWhereOthersWereStartAfresh) {
  ClassRegistry& classes = ClassRegistry::Instance();
  const ClassID small(gNextID++);
  const ClassID large(gNextID++);
  ASSERT_TRUE(classes.DefineClass(small, "small"));
  ASSERT_TRUE(classes.DefineClass(large, "large"));
  classes.AddInterface(small, IID_IINTDATA, kIntDataImpl);
  classes.AddInterface(large, IID_IINTDATA, kIntDataImpl);
  classes.AddInterface(large, IID_ISTRINGDATA, kStringDataImpl);
  classes.AddInterface(large, IID_IBOOLDATA, kBoolDataImpl);
  const ClassID kOrder[] = {small, small, large, small, large, large, small};
  for (int32 round = 0; round < 3; ++round) {
    std::vector<InterfacePtr<IIntData>> alive;
    for (size_t i = 0; i < sizeof(kOrder) / sizeof(kOrder[0]); ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + ", boss " + std::to_string(i));
      const ClassID boss = kOrder[i];
      InterfacePtr<IIntData> number(static_cast<IIntData*>(CreateObject(boss, IID_IINTDATA)));
      ASSERT_TRUE(number);
      EXPECT_EQ(number->Get(), 0);
      EXPECT_EQ(::GetClass(number), boss);
      InterfacePtr<IStringData> text(number, IID_ISTRINGDATA);
      EXPECT_EQ(static_cast<bool>(text), boss == large);
      if (text) {
        EXPECT_TRUE(text->Get().IsEmpty());
        text->Set(PMString("changed"));
      }
      number->Set(static_cast<int32>(i) + 1);
      // Every other boss lives on, so that freed memory is met at different sizes.
      if (i % 2 == static_cast<size_t>(round % 2)) alive.push_back(number);
    }
  }
}

// A boss keeps the IDs of the implementations it made whatever the layout of its class turns into
// meanwhile: also when the layout is filled anew several times before the boss is asked again, and for
// an implementation its class does not list.
struct KeptCase {
  const char* name;
  bool unlistedBefore;  // an implementation the class does not list is made before the changes
  int32 additions;      // interfaces added to the class, each followed by another boss of the class
  bool replaceInt;      // IIntData served by another implementation at the end
};

const KeptCase kKeptCases[] = {
    {"one interface added", false, 1, false},
    {"interfaces added twice before the boss is asked", false, 2, false},
    {"an unlisted implementation, then an interface added", true, 1, false},
    {"the implementation replaced after two additions", false, 2, true},
    {"an unlisted implementation, then the implementation replaced", true, 0, true},
};

TEST(ClassLayoutTest, BossesKeepTheIDsOfWhatTheyMadeThroughDefinitionChanges) {
  ClassRegistry& classes = ClassRegistry::Instance();
  for (const KeptCase& c : kKeptCases) {
    for (bool stored : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (stored ? ", stored" : ", not stored"));
      const ClassID boss(gNextID++);
      ASSERT_TRUE(classes.DefineClass(boss, "kept"));
      classes.AddInterface(boss, IID_IINTDATA, kPersistIntDataImpl);
      classes.AddInterface(boss, IID_ISTRINGDATA, kStringDataImpl);
      std::unique_ptr<DataBase> db = DataBase::New(kDocBoss);
      InterfacePtr<IPMUnknown> object(stored ? db->Instantiate(db->NewUID(boss), IID_IPMPERSIST)
                                             : CreateObject(boss, IID_IPMPERSIST));
      ASSERT_TRUE(object);
      const auto* host = static_cast<const HostBoss*>(object.get());
      InterfacePtr<IIntData> number(object, IID_IINTDATA);
      ASSERT_TRUE(number);
      number->Set(5);
      const IPMUnknown* unlisted = c.unlistedBefore ? host->GetImplementation(kBoolDataImpl) : nullptr;
      if (c.unlistedBefore) {
        ASSERT_NE(unlisted, nullptr);
      }

      for (int32 i = 0; i < c.additions; ++i) {
        classes.AddInterface(boss, PMIID(gNextID++), kIntDataImpl);
        InterfacePtr<IIntData> other(static_cast<IIntData*>(CreateObject(boss, IID_IINTDATA)));
        ASSERT_TRUE(other) << "another boss fills the layout anew";
      }
      if (c.replaceInt) classes.AddInterface(boss, IID_IINTDATA, kIntDataImpl);
      EXPECT_EQ(host->FindImplementationID(number), kPersistIntDataImpl) << "before the boss follows the change";

      InterfacePtr<IStringData> text(object, IID_ISTRINGDATA);
      ASSERT_TRUE(text);
      EXPECT_EQ(host->FindImplementationID(text), kStringDataImpl);
      EXPECT_TRUE(host->HasImplementation(kPersistIntDataImpl));
      EXPECT_EQ(host->FindImplementationID(number), kPersistIntDataImpl);
      EXPECT_EQ(host->GetImplementation(kPersistIntDataImpl), number.get());
      EXPECT_EQ(number->Get(), 5);
      InterfacePtr<IIntData> again(object, IID_IINTDATA);
      ASSERT_TRUE(again);
      EXPECT_EQ(again.get() == number.get(), !c.replaceInt);
      EXPECT_EQ(host->FindImplementationID(again), c.replaceInt ? kIntDataImpl : kPersistIntDataImpl);
      if (unlisted != nullptr) {
        EXPECT_EQ(host->GetImplementation(kBoolDataImpl), unlisted);
        EXPECT_EQ(host->FindImplementationID(unlisted), kBoolDataImpl);
      }
      EXPECT_EQ(::GetClass(again), boss);
    }
  }
}

}  // namespace

// Classes whose IDs meet in the table of recent layouts each keep their own layout, whichever of them
// was asked for last, also when definitions change between.
TEST(ClassLayoutTest, ClassesMetByTheRecentLayoutsHashKeepTheirOwnLayouts) {
  ClassRegistry& classes = ClassRegistry::Instance();
  // Three IDs with the same hash, as the recent layouts hash them.
  const auto slotOf = [](uint32 id) { return (id * 0x9E3779B1u) >> 26; };
  std::vector<ClassID> met{ClassID(gNextID++)};
  for (uint32 id = gNextID; met.size() < 3; ++id) {
    if (slotOf(id) == slotOf(met[0].Get())) met.emplace_back(id);
    gNextID = id + 1;
  }
  // Each class answers IIntData; the second also IStringData, the third also IBoolData.
  for (size_t i = 0; i < met.size(); ++i) {
    ASSERT_TRUE(classes.DefineClass(met[i], "met"));
    classes.AddInterface(met[i], IID_IINTDATA, kIntDataImpl);
  }
  classes.AddInterface(met[1], IID_ISTRINGDATA, kStringDataImpl);
  classes.AddInterface(met[2], IID_IBOOLDATA, kBoolDataImpl);
  const auto expect = [&](size_t i) {
    InterfacePtr<IIntData> number(static_cast<IIntData*>(CreateObject(met[i], IID_IINTDATA)));
    ASSERT_TRUE(number);
    EXPECT_EQ(::GetClass(number), met[i]);
    InterfacePtr<IStringData> text(number, IID_ISTRINGDATA);
    InterfacePtr<IBoolData> flag(number, IID_IBOOLDATA);
    EXPECT_EQ(static_cast<bool>(text), i == 1);
    EXPECT_EQ(static_cast<bool>(flag), i == 2);
    const ClassLayout* layout = classes.GetLayout(met[i]);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->implementations.size(), i == 0 ? 1u : 2u);
  };
  const size_t kOrder[] = {0, 1, 0, 1, 2, 0, 2, 1, 1, 0};
  for (int32 round = 0; round < 2; ++round) {
    for (size_t i : kOrder) {
      SCOPED_TRACE("round " + std::to_string(round) + ", class " + std::to_string(i));
      expect(i);
    }
    // A change of a definition moves the generation: each layout is filled anew.
    const uint64 generation = ClassRegistry::GetGeneration();
    classes.AddInterface(met[0], IID_IINTDATA, kIntDataImpl);
    EXPECT_NE(ClassRegistry::GetGeneration(), generation);
  }
}
