/*
 * Checks the relative-move command on a fresh document holding one spread. The fixture attaches a
 * watcher to the document's subject, Move builds and processes the command, and the tests then
 * compare pasteboard bounds, recorded notifications and undo. The watcher is attached after the
 * spread exists and detached before the document closes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/ErrorUtils.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/layout/ILayoutUtils.h"
#include "host/layout/IPointData.h"
#include "host/layout/LayoutIDs.h"
#include "host/notify/CObserver.h"
#include "host/notify/ISubject.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/services/UtilsBoss.h"

namespace {

constexpr ClassID kMoveWatcherBoss(0x5F0);
constexpr ImplementationID kMoveWatcherImpl(0x5F0);

// Records the layout changes that reach the document.
class MoveWatcher : public CObserver {
 public:
  explicit MoveWatcher(IPMUnknown* boss) : CObserver(boss) {}
  void Update(const ClassID& change, ISubject*, const PMIID& protocol, void* changedBy) override {
    // Messages under another protocol are dropped, so the counts in the tests cover document
    // changes alone.
    if (protocol != IID_IDOCUMENTCHANGE_PROTOCOL) return;
    changes.push_back(change);
    // Stored in step with changes, so the same index in both vectors describes one notification.
    // The cast relies on the sender passing an IPMUnknown pointer.
    commands.push_back(::GetClass(static_cast<IPMUnknown*>(changedBy)));
  }
  std::vector<ClassID> changes;
  std::vector<ClassID> commands;
};

struct MoveFixture : testing::Test {
  static void SetUpTestSuite() {
    // The registries are process-wide, so a second definition of the same boss is skipped.
    if (ClassRegistry::Instance().IsDefined(kMoveWatcherBoss)) return;
    FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(MoveWatcher, kMoveWatcherImpl));
    ClassRegistry::Instance().DefineClass(kMoveWatcherBoss, "kMoveWatcherBoss");
    ClassRegistry::Instance().AddInterface(kMoveWatcherBoss, IID_IOBSERVER, kMoveWatcherImpl);
  }

  // Members initialise in declaration order: db, subject and spread all need the document first.
  IDocument* document = DocumentUtils::NewDocument("move");
  IDataBase* db = ::GetDataBase(document);
  InterfacePtr<ILayoutUtils> layout{static_cast<ILayoutUtils*>(UtilsBoss::QueryUtils(IID_ILAYOUTUTILS))};
  InterfacePtr<IObserver> watcher{static_cast<IObserver*>(CreateObject(kMoveWatcherBoss, IID_IOBSERVER))};
  InterfacePtr<ISubject> subject{document, IID_ISUBJECT};
  UID spread = layout->NewSpread(db, 2, 100.0, 200.0);

  MoveFixture() {
    // Forgets the undo steps of the setup, so that an undo in a test can only reach what the test
    // did.
    db->ClearUndo();
    subject->AttachObserver(watcher, IID_IDOCUMENTCHANGE_PROTOCOL);
  }
  ~MoveFixture() override {
    subject->DetachObserver(watcher, IID_IDOCUMENTCHANGE_PROTOCOL);
    DocumentUtils::CloseDocument(document);
  }
  MoveWatcher* Watcher() { return static_cast<MoveWatcher*>(watcher.get()); }

  ErrorCode Move(const UIDList& items, PMReal dx, PMReal dy) {
    InterfacePtr<ICommand> move(CmdUtils::CreateCommand(kMoveRelativeCmdBoss));
    InterfacePtr<IPointData> offset(move, IID_IPOINTDATA);
    move->SetItemList(items);
    offset->Set(PMPoint(dx, dy));
    return CmdUtils::ProcessCommand(move);
  }
  PMRect Bounds(UID item) { return layout->GetPasteboardBounds(UIDRef(db, item)); }
};

TEST_F(MoveFixture, MovingFramesChangesTheirBoundsAndNotifiesOnce) {
  const UID a = layout->NewGraphicFrame(UIDRef(db, spread), PMRect(10, 10, 50, 50));
  const UID b = layout->NewGraphicFrame(UIDRef(db, spread), PMRect(60, 10, 90, 50));
  UIDList items(db);
  items.Append(a);
  items.Append(b);
  ASSERT_EQ(Move(items, 100.0, 20.0), kSuccess);
  EXPECT_DOUBLE_EQ(Bounds(a).Left(), 110.0);
  EXPECT_DOUBLE_EQ(Bounds(b).Top(), 30.0);
  // Frame a now runs from 110 to 150, past the first page's width of 100, so its ordinal is 1.
  EXPECT_EQ(layout->GetLayoutOrdinal(UIDRef(db, a)), 1) << "moved onto the right page";
  // A single entry for two items: the command announces the whole list once.
  ASSERT_EQ(Watcher()->changes.size(), 1u);
  EXPECT_EQ(Watcher()->changes[0], kItemsChangedMessage);
  EXPECT_EQ(Watcher()->commands[0], kMoveRelativeCmdBoss);

  ASSERT_EQ(CmdUtils::UndoCommand(db), kSuccess);
  EXPECT_DOUBLE_EQ(Bounds(a).Left(), 10.0);
}

TEST_F(MoveFixture, AMoveThatCannotMoveEveryItemMovesNoneAndTellsNobody) {
  const UID a = layout->NewGraphicFrame(UIDRef(db, spread), PMRect(10, 10, 50, 50));
  struct Row {
    const char* name;
    std::vector<UID> items;
  } rows[] = {
      {"a page is no page item", {a, kRootUID}},
      {"a deleted item", {a, UID(9999)}},
      {"nothing to move", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    UIDList items(db);
    for (UID item : row.items) items.Append(item);
    EXPECT_EQ(Move(items, 5.0, 5.0), kFailure);
    // In the first two rows item a is valid and stands first in the list, so a command that moved
    // items before checking the rest would leave it at 15.
    EXPECT_DOUBLE_EQ(Bounds(a).Left(), 10.0);
  }
  EXPECT_TRUE(Watcher()->changes.empty());
}

}  // namespace
