/*
 * Checks how a subject passes changes to its observers, first directly and then through the
 * broadcast utility and the commands that create and delete objects. Recording observers append
 * one text line per message to a shared event list, and the tests compare that list with the
 * expected lines, so both content and order count. Regular attachments receive updates, lazy ones
 * receive the model-change data. SubjectTest attaches to an object of its own in a fresh database,
 * BroadcastTest to the database's root. The event list is shared by the tests and must be cleared
 * before a new expectation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/db/DataBase.h"
#include "host/db/IPMPersist.h"
#include "host/notify/CObserver.h"
#include "host/notify/IBroadcastUtils.h"
#include "host/notify/ISubject.h"
#include "host/notify/ListLazyNotificationData.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"

namespace {

constexpr ClassID kObservedBoss(0x2E0);  // stored, observed, and observing itself
constexpr ClassID kWatcherBoss(0x2E1);   // an observer outside any database
constexpr PMIID IID_ISECONDOBSERVER(0x2E1);
constexpr PMIID kProtocolA(0x2E2);
constexpr PMIID kProtocolB(0x2E3);
constexpr ImplementationID kRecordingObserverImpl(0x2E0);
constexpr ImplementationID kSecondObserverImpl(0x2E1);
// Events print ids in decimal: this change appears as 740, kProtocolA as 738 and kProtocolB as
// 739.
constexpr ClassID kSomeChange(0x2E4);

// One list for all observers, so that the order in which different observers were told can be
// compared too.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}
// Goes up in the observer's constructor and down in its destructor, which shows when a subject has
// let go of the last reference.
int gLiveWatchers = 0;

// Notes what it is told; a test may give it something to do while it is told.
class RecordingObserver : public CObserver {
 public:
  explicit RecordingObserver(IPMUnknown* boss) : CObserver(boss) { ++gLiveWatchers; }
  ~RecordingObserver() override { --gLiveWatchers; }
  void Update(const ClassID& theChange, ISubject*, const PMIID& protocol, void* changedBy) override {
    // Only whether changedBy was given is recorded, as a trailing " by": "observer update 740 738
    // by".
    Events().push_back(tag + " update " + std::to_string(theChange.Get()) + " " + std::to_string(protocol.Get()) +
                       (changedBy != nullptr ? " by" : ""));
    // Runs after the event is stored, so the message is on record even when the callback detaches
    // observers or alters the subject.
    if (onUpdate) onUpdate(changedBy);
  }
  void LazyUpdate(ISubject*, const PMIID& protocol, const LazyNotificationData* data) override {
    std::string text = tag + " lazy " + std::to_string(protocol.Get());
    // Null data, or data of another type, fails the cast and leaves just the tag and protocol, as
    // in "late lazy 738".
    if (const auto* list = dynamic_cast<const ListLazyNotificationData<UID>*>(data)) {
      for (UID uid : list->GetAddedItems()) text += " +" + std::to_string(uid.Get());
      for (UID uid : list->GetDeletedItems()) text += " -" + std::to_string(uid.Get());
      for (UID uid : list->GetChangedItems()) text += " ~" + std::to_string(uid.Get());
    }
    Events().push_back(text);
  }
  std::string tag = "observer";
  std::function<void(void*)> onUpdate;
};

// The cast is unchecked: it holds because both observer implementations registered below create a
// RecordingObserver.
RecordingObserver* Recorder(IObserver* observer) { return static_cast<RecordingObserver*>(observer); }

void DefineBosses() {
  if (ClassRegistry::Instance().IsDefined(kObservedBoss)) return;
  FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(RecordingObserver, kRecordingObserverImpl));
  // The same class under a second id gives one boss two separate observers, each reached through
  // its own interface id.
  FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(RecordingObserver, kSecondObserverImpl));
  ClassRegistry& classes = ClassRegistry::Instance();
  classes.DefineClass(kObservedBoss, "kObservedBoss");
  classes.AddInterface(kObservedBoss, IID_ISUBJECT, kSubjectImpl);
  classes.AddInterface(kObservedBoss, IID_IOBSERVER, kRecordingObserverImpl);
  classes.AddInterface(kObservedBoss, IID_ISECONDOBSERVER, kSecondObserverImpl);
  classes.AddInterface(kObservedBoss, IID_IINTDATA, kPersistIntDataImpl);
  classes.DefineClass(kWatcherBoss, "kWatcherBoss");
  classes.AddInterface(kWatcherBoss, IID_IOBSERVER, kRecordingObserverImpl);
}

class SubjectTest : public testing::Test {
 protected:
  void SetUp() override {
    DefineBosses();
    Events().clear();
    object = db->NewUID(kObservedBoss);
    subject.reset(static_cast<ISubject*>(db->Instantiate(object, IID_ISUBJECT)));
    own.reset(static_cast<IObserver*>(db->Instantiate(object, IID_IOBSERVER)));
    second.reset(static_cast<IObserver*>(db->Instantiate(object, IID_ISECONDOBSERVER)));
    // Both observers live on the same object, so the tag is what tells their lines apart.
    Recorder(second)->tag = "second";
  }
  // Makes an observer that belongs to no database object, so references alone decide how long it
  // lives.
  InterfacePtr<IObserver> NewWatcher(const std::string& tag) {
    InterfacePtr<IObserver> watcher(static_cast<IObserver*>(CreateObject(kWatcherBoss, IID_IOBSERVER)));
    Recorder(watcher)->tag = tag;
    return watcher;
  }

  // Declared first and so destroyed last, after the pointers below have released their interfaces.
  std::unique_ptr<DataBase> db = DataBase::New(kDocBoss);
  UID object;
  InterfacePtr<ISubject> subject;
  InterfacePtr<IObserver> own;
  InterfacePtr<IObserver> second;
};

TEST_F(SubjectTest, ObserversHearOnlyTheProtocolsTheyAttachedFor) {
  subject->AttachObserver(ISubject::kRegularAttachment, own, kProtocolA, IID_IOBSERVER);
  subject->AttachObserver(ISubject::kRegularAttachment, own, kProtocolA, IID_IOBSERVER);  // once is enough
  subject->AttachObserver(second, kProtocolB, IID_ISECONDOBSERVER);
  // An attachment is identified by kind, observer, protocol and interface id together; changing
  // one of the last two is enough to miss it.
  EXPECT_TRUE(subject->IsAttached(ISubject::kRegularAttachment, own, kProtocolA, IID_IOBSERVER));
  EXPECT_FALSE(subject->IsAttached(ISubject::kRegularAttachment, own, kProtocolB, IID_IOBSERVER));
  EXPECT_FALSE(subject->IsAttached(ISubject::kRegularAttachment, own, kProtocolA, IID_ISECONDOBSERVER));
  EXPECT_EQ(subject->CountObservers(kProtocolA), 1);

  subject->Change(kSomeChange, kProtocolA, nullptr);
  subject->Change(kSomeChange, kProtocolB, this);
  EXPECT_EQ(Events(), (std::vector<std::string>{"observer update 740 738", "second update 740 739 by"}));

  Events().clear();
  // One detach ends it although own was attached twice, since the repeated attachment added no
  // second entry.
  subject->DetachObserver(ISubject::kRegularAttachment, own, kProtocolA, IID_IOBSERVER);
  EXPECT_FALSE(subject->IsAttached(ISubject::kRegularAttachment, own, kProtocolA, IID_IOBSERVER));
  subject->Change(kSomeChange, kProtocolA, nullptr);
  EXPECT_TRUE(Events().empty());
}

TEST_F(SubjectTest, RegularObserversGetUpdatesAndLazyOnesTheModelChangeData) {
  struct Case {
    const char* name;
    ISubject::AttachmentType type;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"regular", ISubject::kRegularAttachment, {"observer update 740 738 by"}},
      {"lazy", ISubject::kLazyAttachment, {"observer lazy 738 +5 -6 ~7"}},
      {"both", ISubject::kBothAttachments, {"observer update 740 738 by", "observer lazy 738 +5 -6 ~7"}},
  };
  for (const Case& c : cases) {
    Events().clear();
    subject->AttachObserver(c.type, own, kProtocolA, IID_IOBSERVER);
    // Made anew for each case because ModelChange takes the pointer over; the test must not use it
    // afterwards.
    auto* data = new ListLazyNotificationData<UID>();
    data->ItemAdded(UID(5));
    data->ItemDeleted(UID(6));
    data->ItemChanged(UID(7));
    subject->ModelChange(kSomeChange, kProtocolA, this, data);
    EXPECT_EQ(Events(), c.expected) << c.name;
    Events().clear();
    subject->Change(kSomeChange, kProtocolA, this);
    // Change carries no item data, so the lazy case expects 0 events and the other two expect 1.
    EXPECT_EQ(Events().size(), c.type == ISubject::kLazyAttachment ? 0u : 1u)
        << c.name << ": a plain change is not lazy";
    subject->DetachObserver(c.type, own, kProtocolA, IID_IOBSERVER);
    EXPECT_EQ(subject->CountObservers(kProtocolA), 0) << c.name;
  }
}

TEST_F(SubjectTest, DetachingOneKindKeepsTheOther) {
  subject->AttachObserver(ISubject::kBothAttachments, own, kProtocolA, IID_IOBSERVER);
  subject->DetachObserver(ISubject::kLazyAttachment, own, kProtocolA, IID_IOBSERVER);
  EXPECT_TRUE(subject->IsAttached(ISubject::kRegularAttachment, own, kProtocolA, IID_IOBSERVER));
  // Asking for both kinds at once is false as soon as one of them is missing.
  EXPECT_FALSE(subject->IsAttached(ISubject::kBothAttachments, own, kProtocolA, IID_IOBSERVER));
  subject->ModelChange(kSomeChange, kProtocolA, nullptr, new ListLazyNotificationData<UID>());
  EXPECT_EQ(Events(), std::vector<std::string>{"observer update 740 738"});
}

TEST_F(SubjectTest, ADisabledObserverHearsNothing) {
  subject->AttachObserver(ISubject::kBothAttachments, own, kProtocolA, IID_IOBSERVER);
  own->SetEnabled(kFalse);
  subject->ModelChange(kSomeChange, kProtocolA, nullptr, nullptr);
  // The observer is attached for both kinds, so this covers the update and the lazy message alike.
  EXPECT_TRUE(Events().empty());
  own->SetEnabled(kTrue);
  subject->Change(kSomeChange, kProtocolA, nullptr);
  // The count of 1 also shows that the change missed while disabled is not delivered later.
  EXPECT_EQ(Events().size(), 1u);
}

TEST_F(SubjectTest, ObserversMayAttachAndDetachWhileTheyAreTold) {
  InterfacePtr<IObserver> late = NewWatcher("late");
  InterfacePtr<IObserver> added = NewWatcher("added");
  // Raw pointers hold no reference: an InterfacePtr captured by the callback would keep late alive
  // after the subject detaches it.
  IObserver* lateRaw = late.get();
  IObserver* addedRaw = added.get();
  // Attached first, so it is told first and its callback runs before late's turn.
  subject->AttachObserver(own, kProtocolA);
  subject->AttachObserver(late, kProtocolA);
  late.reset();  // the subject holds it now
  ISubject* subjectRaw = subject.get();
  Recorder(own)->onUpdate = [subjectRaw, lateRaw, addedRaw](void*) {
    subjectRaw->DetachObserver(lateRaw, kProtocolA);  // frees it: it must not be told now
    subjectRaw->AttachObserver(addedRaw, kProtocolA);
  };
  subject->Change(kSomeChange, kProtocolA, nullptr);
  EXPECT_EQ(Events(), std::vector<std::string>{"observer update 740 738"}) << "neither the detached nor the new one";
  // lateRaw points to a freed object by now, so the callback must not run a second time.
  Recorder(own)->onUpdate = nullptr;
  Events().clear();
  subject->Change(kSomeChange, kProtocolA, nullptr);
  EXPECT_EQ(Events(), (std::vector<std::string>{"observer update 740 738", "added update 740 738"}));
  subject->DetachObserver(addedRaw, kProtocolA);
}

// What one observer changes in the attachments of those told after it counts at once.
TEST_F(SubjectTest, KindsChangedWhileTheyAreToldCountForTheRest) {
  struct Case {
    const char* name;
    ISubject::AttachmentType detached;  // the kind the first observer takes from the late one
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"regular taken", ISubject::kRegularAttachment, {"observer update 740 738", "late lazy 738"}},
      {"lazy taken", ISubject::kLazyAttachment, {"observer update 740 738", "late update 740 738"}},
      {"both taken", ISubject::kBothAttachments, {"observer update 740 738"}},
  };
  for (const Case& c : cases) {
    InterfacePtr<IObserver> late = NewWatcher("late");
    // Here late keeps its own reference for the whole pass, so lateRaw stays valid after the
    // callback detaches it.
    IObserver* lateRaw = late.get();
    subject->AttachObserver(own, kProtocolA);
    subject->AttachObserver(ISubject::kBothAttachments, late, kProtocolA, IID_IOBSERVER);
    ISubject* subjectRaw = subject.get();
    const ISubject::AttachmentType detached = c.detached;
    Recorder(own)->onUpdate = [subjectRaw, lateRaw, detached](void*) {
      subjectRaw->DetachObserver(detached, lateRaw, kProtocolA, IID_IOBSERVER);
    };
    Events().clear();
    // Null data still reaches lazy observers, which is why the expected lazy line lists no items.
    subject->ModelChange(kSomeChange, kProtocolA, nullptr, nullptr);
    EXPECT_EQ(Events(), c.expected) << c.name;
    Recorder(own)->onUpdate = nullptr;
    // Takes away whatever kind the callback left; in the last case nothing is left and the call
    // has nothing to remove.
    subject->DetachObserver(ISubject::kBothAttachments, lateRaw, kProtocolA, IID_IOBSERVER);
    subject->DetachObserver(own, kProtocolA);
    Events().clear();
  }
}

TEST_F(SubjectTest, AnObserverOnAnotherBossLivesWhileAttached) {
  // SetUp has already made the object's two observers, so this number includes them.
  const int before = gLiveWatchers;
  {
    InterfacePtr<IObserver> watcher = NewWatcher("watcher");
    subject->AttachObserver(watcher, kProtocolA);
  }
  EXPECT_EQ(gLiveWatchers, before + 1) << "the subject holds it";
  subject->Change(kSomeChange, kProtocolA, nullptr);
  EXPECT_EQ(Events(), std::vector<std::string>{"watcher update 740 738"});

  // Deleting the observed object lets go of its observers.
  subject.reset();
  own.reset();
  second.reset();
  // The test's own pointers were released above; a held reference would keep those observers
  // alive. From before + 1, three go: the watcher and the two on the object, which gives before -
  // 2.
  db->DeleteUID(object);
  EXPECT_EQ(gLiveWatchers, before - 2) << "the watcher and the object's own two observers are gone";
}

// Broadcasts through the utility reach the observers of the database's root.
class BroadcastTest : public testing::Test {
 protected:
  void SetUp() override {
    DefineBosses();
    Events().clear();
    root.reset(static_cast<ISubject*>(db->Instantiate(kRootUID, IID_ISUBJECT)));
    ASSERT_TRUE(root) << "a document's root is a subject";
    watcher.reset(static_cast<IObserver*>(CreateObject(kWatcherBoss, IID_IOBSERVER)));
    // Both kinds on IID_IPMPERSIST, so a broadcast model change gives an update line and a lazy
    // line, both with protocol 257.
    root->AttachObserver(ISubject::kBothAttachments, watcher, IID_IPMPERSIST, IID_IOBSERVER);
  }
  void TearDown() override { root->DetachObserver(ISubject::kBothAttachments, watcher, IID_IPMPERSIST, IID_IOBSERVER); }
  static InterfacePtr<IBroadcastUtils> Utils() {
    return InterfacePtr<IBroadcastUtils>(static_cast<IBroadcastUtils*>(UtilsBoss::QueryUtils(IID_IBROADCASTUTILS)));
  }

  std::unique_ptr<DataBase> db = DataBase::New(kDocBoss);
  InterfacePtr<ISubject> root;
  InterfacePtr<IObserver> watcher;
};

TEST_F(BroadcastTest, DocumentsAndWorkspacesAreSubjects) {
  const UID workspace = db->NewUID(kDocWorkspaceBoss);
  InterfacePtr<ISubject> subject(db.get(), workspace, IID_ISUBJECT);
  EXPECT_TRUE(subject);
  InterfacePtr<ISubject> other(db.get(), workspace, IID_ISUBJECT);
  // Attachments made through one pointer must be seen through another, which needs both queries to
  // reach the same subject.
  EXPECT_EQ(subject.get(), other.get()) << "one subject per object";
}

TEST_F(BroadcastTest, TheUtilityTellsTheDocumentsObserversAndTakesTheDataOver) {
  InterfacePtr<IBroadcastUtils> utils = Utils();
  ASSERT_TRUE(utils);
  auto* data = new ListLazyNotificationData<UID>();
  data->ItemChanged(UID(3));
  utils->BroadcastModelChange(db.get(), kSomeChange, IID_IPMPERSIST, this, data);
  EXPECT_EQ(Events(), (std::vector<std::string>{"observer update 740 257 by", "observer lazy 257 ~3"}));

  // Without a database, or with a root that is no subject, nobody is told and the data is still freed.
  Events().clear();
  utils->BroadcastModelChange(nullptr, kSomeChange, IID_IPMPERSIST, nullptr, new ListLazyNotificationData<UID>());
  std::unique_ptr<DataBase> plain = DataBase::New(kTestPersistBoss);
  utils->BroadcastModelChange(plain.get(), kSomeChange, IID_IPMPERSIST, nullptr, new ListLazyNotificationData<UID>());
  EXPECT_TRUE(Events().empty());
}

TEST_F(BroadcastTest, TheUIDCommandsAnnounceTheirChangesAfterDo) {
  InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kNewUIDCmdBoss));
  InterfacePtr<INewUIDCmdData> data(create, IID_INEWUIDCMDDATA);
  // Asks for one object of kTestPersistBoss; the command puts its UID into its item list, read
  // back below.
  data->Set(db.get(), kTestPersistBoss, 1);
  std::vector<std::string> seen;
  Recorder(watcher)->onUpdate = [&](void* changedBy) {
    // For these commands changedBy is the command itself, so an observer can read the affected
    // items from it.
    auto* command = static_cast<ICommand*>(changedBy);
    const UIDList* items = command->GetItemList();
    const bool exists = items != nullptr && items->Length() == 1 && db->IsValidUID(items->At(0));
    seen.push_back(std::string(exists ? "object exists" : "object missing") +
                   (db->GetTransactionDepth() == 0 ? ", transaction closed" : ", inside Do"));
  };
  ASSERT_EQ(CmdUtils::ProcessCommand(create), kSuccess);
  const UID made = create->GetItemList()->At(0);
  // One entry means one update, sent when the object already existed and the transaction depth was
  // back at 0.
  EXPECT_EQ(seen, std::vector<std::string>{"object exists, transaction closed"});
  const std::string id = std::to_string(made.Get());
  EXPECT_EQ(Events(), (std::vector<std::string>{"observer update 512 257 by", "observer lazy 257 +" + id}));

  // The callback refers to locals of this test and would add a line to seen for the deletion as
  // well, so it is removed first.
  Recorder(watcher)->onUpdate = nullptr;
  Events().clear();
  InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteUIDCmdBoss));
  // Creation fills the item list, while deletion reads its targets from it.
  remove->SetItemList(UIDList(UIDRef(db.get(), made)));
  ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
  EXPECT_EQ(Events(), (std::vector<std::string>{"observer update 513 257 by", "observer lazy 257 -" + id}));

  // A failed command announces nothing.
  Events().clear();
  // The same command run again must fail, as its object is already gone.
  EXPECT_EQ(CmdUtils::ProcessCommand(remove), kFailure);
  EXPECT_TRUE(Events().empty());
}

// Model-change data is reused once let go: each new one holds only what was entered into it.
struct ChangeCase {
  const char* name;
  int32 added, deleted, changed;
};

// The order matters: the list is run through repeatedly, so a short case such as "one changed"
// follows one with 70 changed items, and anything left in a reused object would show.
const ChangeCase kChangeCases[] = {
    {"one changed", 0, 0, 1},
    {"nothing", 0, 0, 0},
    {"one of each", 1, 1, 1},
    {"many added", 40, 0, 0},
    {"more than a reused list keeps", 0, 100, 0},
    {"many changed after many deleted", 0, 0, 70},
};

// Writes uids as text, so 100 and 101 become " 100 101" and a failed comparison shows the whole
// list.
std::string Listed(const std::vector<UID>& uids) {
  std::string text;
  for (UID uid : uids) text += " " + std::to_string(uid.Get());
  return text;
}

TEST_F(BroadcastTest, ModelChangeDataMadeAfterOthersHoldsOnlyItsOwnItems) {
  InterfacePtr<IBroadcastUtils> utils = Utils();
  ASSERT_TRUE(utils);
  // Rounds of many changes alive at once and one at a time, so that both fresh and reused ones are met.
  for (int32 round = 0; round < 3; ++round) {
    // Filled in round 1 only: its 120 objects (20 copies of 6 cases) stay alive together and are
    // freed at the end of the round.
    std::vector<std::unique_ptr<ListLazyNotificationData<UID>>> alive;
    for (int32 copy = 0; copy < 20; ++copy) {
      for (const ChangeCase& c : kChangeCases) {
        SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
        auto data = std::make_unique<ListLazyNotificationData<UID>>();
        std::vector<UID> added, deleted, changed;
        // The three number ranges do not overlap (100 to 139, 300 to 399, 500 to 569), so an item
        // in the wrong list is noticed.
        for (int32 i = 0; i < c.added; ++i) added.push_back(UID(static_cast<uint32>(100 + i)));
        for (int32 i = 0; i < c.deleted; ++i) deleted.push_back(UID(static_cast<uint32>(300 + i)));
        for (int32 i = 0; i < c.changed; ++i) changed.push_back(UID(static_cast<uint32>(500 + i)));
        for (UID uid : added) data->ItemAdded(uid);
        for (UID uid : deleted) data->ItemDeleted(uid);
        for (UID uid : changed) data->ItemChanged(uid);
        EXPECT_EQ(Listed(data->GetAddedItems()), Listed(added));
        EXPECT_EQ(Listed(data->GetDeletedItems()), Listed(deleted));
        EXPECT_EQ(Listed(data->GetChangedItems()), Listed(changed));
        EXPECT_EQ(data->IsEmpty(), added.empty() && deleted.empty() && changed.empty());
        // In round 0 neither branch runs and data is freed at the end of the pass, before the next
        // one is made.
        if (round == 1) {
          alive.push_back(std::move(data));
        } else if (round == 2) {
          Events().clear();
          // release() hands ownership to the utility, which frees the data; keeping it in data as
          // well would free it twice.
          utils->BroadcastModelChange(db.get(), kSomeChange, IID_IPMPERSIST, nullptr, data.release());
          // Stops before Events()[1] is read if the lazy line is missing; even the case with
          // nothing in it expects one.
          ASSERT_EQ(Events().size(), 2u);
          std::string expected = "observer lazy 257";
          for (UID uid : added) expected += " +" + std::to_string(uid.Get());
          for (UID uid : deleted) expected += " -" + std::to_string(uid.Get());
          for (UID uid : changed) expected += " ~" + std::to_string(uid.Get());
          EXPECT_EQ(Events()[1], expected);
        }
      }
    }
  }
}

// The UID commands make their data only for a document that someone observes; what each kind of
// attachment hears stays the same.
struct ListenerCase {
  const char* name;
  int kinds;  // ISubject::AttachmentType bits of the watcher's attachment for IID_IPMPERSIST, 0: detached
  PMIID protocol;
  std::vector<std::string> heard;  // with "#" for the new object's UID
  // The answer expected from HasListeners for IID_IPMPERSIST, whatever protocol the case attaches
  // for.
  bool hasListeners;
};

TEST_F(BroadcastTest, TheUIDCommandsTellExactlyTheAttachedKinds) {
  const ListenerCase cases[] = {
      {"both",
       ISubject::kBothAttachments,
       IID_IPMPERSIST,
       {"observer update 512 257 by", "observer lazy 257 +#"},
       true},
      {"regular", ISubject::kRegularAttachment, IID_IPMPERSIST, {"observer update 512 257 by"}, true},
      {"lazy", ISubject::kLazyAttachment, IID_IPMPERSIST, {"observer lazy 257 +#"}, true},
      {"another protocol", ISubject::kBothAttachments, kProtocolA, {}, false},
      {"nobody", 0, IID_IPMPERSIST, {}, false},
  };
  InterfacePtr<IBroadcastUtils> utils = Utils();
  ASSERT_TRUE(utils);
  for (const ListenerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp, or the end of the previous pass, left the watcher attached for both kinds; that must
    // go before the case sets its own.
    root->DetachObserver(ISubject::kBothAttachments, watcher, IID_IPMPERSIST, IID_IOBSERVER);
    if (c.kinds != 0) {
      root->AttachObserver(static_cast<ISubject::AttachmentType>(c.kinds), watcher, c.protocol, IID_IOBSERVER);
    }
    EXPECT_EQ(utils->HasListeners(db.get(), IID_IPMPERSIST) != 0, c.hasListeners);
    Events().clear();
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kNewUIDCmdBoss));
    InterfacePtr<INewUIDCmdData> data(create, IID_INEWUIDCMDDATA);
    data->Set(db.get(), kTestPersistBoss, 1);
    ASSERT_EQ(CmdUtils::ProcessCommand(create), kSuccess);
    const std::string id = std::to_string(create->GetItemList()->At(0).Get());
    std::vector<std::string> heard;
    for (std::string line : c.heard) {
      const size_t mark = line.find('#');
      if (mark != std::string::npos) line.replace(mark, 1, id);
      heard.push_back(line);
    }
    EXPECT_EQ(Events(), heard);
    if (c.kinds != 0) {
      root->DetachObserver(static_cast<ISubject::AttachmentType>(c.kinds), watcher, c.protocol, IID_IOBSERVER);
    }
    // Restores the attachment from SetUp, which the next pass and TearDown detach.
    root->AttachObserver(ISubject::kBothAttachments, watcher, IID_IPMPERSIST, IID_IOBSERVER);
  }
  EXPECT_FALSE(utils->HasListeners(nullptr, IID_IPMPERSIST));
}

// The utility keeps the root's subject it found last: asking about other databases, protocols and
// databases made after one went must still see each root's own observers.
TEST_F(BroadcastTest, TheListenerCheckFollowsEachDatabaseAndItsAttachments) {
  InterfacePtr<IBroadcastUtils> utils = Utils();
  ASSERT_TRUE(utils);
  auto other = DataBase::New(kDocBoss);
  InterfacePtr<ISubject> otherRoot(other.get(), kRootUID, IID_ISUBJECT);
  ASSERT_TRUE(otherRoot);
  // Steps build on each other: a change is applied to the attachments left by the steps before it.
  struct Step {
    const char* name;
    std::function<void()> change;
    bool first, second;  // the answers for IID_IPMPERSIST in db and in other
    bool firstOtherProtocol;
  };
  const Step steps[] = {
      {"as set up", [] {}, true, false, false},
      {"the other attaches",
       [&] { otherRoot->AttachObserver(ISubject::kLazyAttachment, watcher, IID_IPMPERSIST, IID_IOBSERVER); }, true,
       true, false},
      {"the first attaches another protocol",
       [&] { root->AttachObserver(ISubject::kRegularAttachment, watcher, kProtocolA, IID_IOBSERVER); }, true, true,
       true},
      {"the first detaches one kind",
       [&] { root->DetachObserver(ISubject::kLazyAttachment, watcher, IID_IPMPERSIST, IID_IOBSERVER); }, true, true,
       true},
      {"the first detaches",
       [&] { root->DetachObserver(ISubject::kRegularAttachment, watcher, IID_IPMPERSIST, IID_IOBSERVER); }, false, true,
       true},
      {"the first detaches the other protocol",
       [&] { root->DetachObserver(ISubject::kRegularAttachment, watcher, kProtocolA, IID_IOBSERVER); }, false, true,
       false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    // The second round starts with db, the database asked last in the first, so answers are
    // checked both after a switch of database and without one.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(utils->HasListeners(db.get(), IID_IPMPERSIST) != 0, step.first);
      EXPECT_EQ(utils->HasListeners(other.get(), IID_IPMPERSIST) != 0, step.second);
      EXPECT_EQ(utils->HasListeners(db.get(), kProtocolA) != 0, step.firstOtherProtocol);
    }
  }
  // A database made after the other went, maybe where it was, starts with nobody listening.
  otherRoot.reset();
  // The pointer into this database was released above, before the database itself goes.
  other.reset();
  auto later = DataBase::New(kDocBoss);
  EXPECT_FALSE(utils->HasListeners(later.get(), IID_IPMPERSIST));
  // The steps left the watcher detached from db; TearDown detaches this attachment again.
  root->AttachObserver(ISubject::kBothAttachments, watcher, IID_IPMPERSIST, IID_IOBSERVER);
  EXPECT_TRUE(utils->HasListeners(db.get(), IID_IPMPERSIST));
}

}  // namespace
