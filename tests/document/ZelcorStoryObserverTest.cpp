/*
 * Checks what the story observer puts in the command queue for each kind of notification, before
 * that work runs. A SequenceContext holds the queue still while the test edits the story or calls
 * the observer directly, and TakeQueue then empties the queue into plain records of class,
 * priority and items. The readers are bare objects entered in a cell's dependency list, so no real
 * formula is needed. A log capture runs alongside in many tests, to tell a silent no-op from a
 * reported failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/commands/RangeData.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "src/document/ZelcorStoryObserver.h"
#include "tests/document/ZelcorStoryObserverFixture.h"

namespace {

using zelcortest::LogCapture;
using zelcortest::QueuedCommand;
using zelcortest::StoryObserverFixture;

class ZelcorStoryObserverTest : public StoryObserverFixture {
 protected:
  // An attachment is specific to one protocol, so each of the three has to be asked for
  // separately.
  bool AttachedFor(PMIID protocol) {
    return StorySubject()->IsAttached(ISubject::kRegularAttachment, observer, protocol, IID_IZELCORSTORYOBSERVER);
  }
};

TEST_F(ZelcorStoryObserverTest, AttachesOnceForTheThreeStoryProtocolsAndDetaches) {
  const PMIID protocols[] = {IID_ITEXTMODEL, IID_ITEXTRANGELIST, IID_ITABLEMODEL};
  // Taken while the fixture's attachment is in place. An unchanged count after the second
  // AutoAttach means that the observer was not added twice, which would make it handle each edit
  // twice.
  const int32 before = StorySubject()->CountObservers(IID_ITEXTMODEL);
  observer->AutoAttach();  // attached already by the fixture
  for (PMIID protocol : protocols) EXPECT_TRUE(AttachedFor(protocol));
  EXPECT_EQ(StorySubject()->CountObservers(IID_ITEXTMODEL), before);
  observer->AutoDetach();
  for (PMIID protocol : protocols) EXPECT_FALSE(AttachedFor(protocol));
  observer->AutoDetach();  // detaching again is harmless
  observer->AutoAttach();
  for (PMIID protocol : protocols) EXPECT_TRUE(AttachedFor(protocol));
}

TEST_F(ZelcorStoryObserverTest, TypingInACellQueuesOneEvaluationOfItsReaders) {
  const UID reader = AddReader(GridAddress(1, 0));
  const UID other = AddReader(GridAddress(1, 0));
  LogCapture log;
  {
    // Without this the edit's own command would let the queue run, and TakeQueue would find it
    // empty.
    CmdUtils::SequenceContext sequence;
    ASSERT_EQ(Replace(CellStart(table, GridAddress(1, 0)), 0, "42"), kSuccess);
    const std::vector<QueuedCommand> queued = TakeQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].commandClass, kZelcorEvaluateFormulaCmdBoss);
    EXPECT_EQ(queued[0].priority, ICommand::kLowestPriority);
    // Both readers of the cell share one command, in the order in which they were added.
    EXPECT_EQ(queued[0].items, (std::vector<UID>{reader, other}));
  }
  EXPECT_EQ(log.Text(), "");
}

// Edits that reach no reader queue nothing and log nothing.
TEST_F(ZelcorStoryObserverTest, EditsThatNoFormulaReadsQueueNothing) {
  // A1 has a reader throughout, so the last case is quiet only because live updates are off.
  AddReader(GridAddress(0, 0));
  struct Case {
    const char* name;
    bool liveUpdates;
    bool inTable;  // in a table cell, or in the story's own text
    GridAddress cell;
  };
  const std::vector<Case> cases = {
      {"a cell nobody reads", true, true, GridAddress(2, 2)},
      {"the story's own text", true, false, GridAddress()},
      {"a read cell, live updates off", false, true, GridAddress(0, 0)},
  };
  for (const Case& c : cases) {
    SetLiveUpdates(c.liveUpdates ? kTrue : kFalse);
    LogCapture log;
    CmdUtils::SequenceContext sequence;
    // The table is anchored at the start of the story, ahead of index 3, so this position lies in
    // the story's own text and in no cell.
    const TextIndex at = c.inTable ? CellStart(table, c.cell) : 3;  // inside "Intro text"
    ASSERT_GE(at, 0) << c.name;
    ASSERT_EQ(Replace(at, 0, "7"), kSuccess) << c.name;
    EXPECT_TRUE(TakeQueue().empty()) << c.name;
    EXPECT_EQ(log.Text(), "") << c.name;
  }
}

TEST_F(ZelcorStoryObserverTest, ATableChangeReRegistersTheTableAndQueuesTheReadersOfEveryCell) {
  const UID first = AddReader(GridAddress(0, 1));
  const UID second = AddReader(GridAddress(2, 0));
  LogCapture log;
  CmdUtils::SequenceContext sequence;
  ASSERT_EQ(InsertRowAtEnd(), kSuccess);
  const std::vector<QueuedCommand> queued = TakeQueue();
  // One command to register the table again and one evaluation for each of the two cells with
  // readers. Cells without readers, those of the new row included, add nothing.
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[0].commandClass, kZelcorUpdateDependenciesCmdBoss);
  // Low priority ranks above the evaluations' lowest priority, so dependencies are registered
  // again before any reader is evaluated. TakeQueue goes from high to low, which is why this one
  // comes first.
  EXPECT_EQ(queued[0].priority, ICommand::kLowPriority);
  EXPECT_EQ(queued[0].items, std::vector<UID>{table});
  EXPECT_EQ(queued[0].flag, kTrue) << "the queued one registers; the removal ran at once";
  // Cells in iterator order: row by row.
  EXPECT_EQ(queued[1].commandClass, kZelcorEvaluateFormulaCmdBoss);
  EXPECT_EQ(queued[1].items, std::vector<UID>{first});
  EXPECT_EQ(queued[2].items, std::vector<UID>{second});
  EXPECT_EQ(queued[2].priority, ICommand::kLowestPriority);
  EXPECT_EQ(log.Text(), "");
}

TEST_F(ZelcorStoryObserverTest, WithLiveUpdatesOffNoNotificationHasAnyEffect) {
  AddReader(GridAddress(0, 0));
  SetLiveUpdates(kFalse);
  LogCapture log;
  CmdUtils::SequenceContext sequence;
  ASSERT_EQ(InsertRowAtEnd(), kSuccess);
  std::vector<RangeData> ranges{RangeData(CellStart(table, GridAddress(0, 0)), CellStart(table, GridAddress(0, 0)))};
  // A well-formed range list naming a cell that has a reader, which would cause an evaluation if
  // live updates were on.
  StorySubject()->Change(kInvalidClass, IID_ITEXTRANGELIST, &ranges);
  // These two lack their data. An empty log shows that the live updates setting is tested before
  // the data is looked at.
  observer->Update(kInvalidClass, StorySubject(), IID_ITEXTRANGELIST, nullptr);
  observer->Update(kInvalidClass, StorySubject(), IID_ITABLEMODEL, nullptr);
  EXPECT_TRUE(TakeQueue().empty());
  EXPECT_EQ(log.Text(), "");
}

// Malformed notifications end with one log line naming what was missing, and change nothing.
TEST_F(ZelcorStoryObserverTest, NotificationsWithoutTheirDataAreLoggedAndIgnored) {
  AddReader(GridAddress(0, 0));
  // The document root can be observed but has no text model, which makes it the subject for that
  // case below.
  InterfacePtr<ISubject> documentSubject(db, kRootUID, IID_ISUBJECT);
  struct Case {
    const char* name;
    ISubject* subject;
    PMIID protocol;
    // Passed untyped, as Update receives it. The text model stands in for an object of the wrong
    // kind: it offers neither a table nor a range.
    void* changedBy;
    std::string logged;  // empty: nothing logged
  };
  InterfacePtr<ITextModel> model = Model();
  const std::vector<Case> cases = {
      {"range list without ranges", StorySubject(), IID_ITEXTRANGELIST, nullptr, "ranges == nil"},
      {"table change without a table", StorySubject(), IID_ITABLEMODEL, nullptr, "tableModel == nil"},
      {"table change by an object that is no table", StorySubject(), IID_ITABLEMODEL, model.get(), "tableModel == nil"},
      {"a subject without a text model", documentSubject, IID_ITEXTMODEL, nullptr, "textModel == nil"},
      {"text edit without a changed-by object", StorySubject(), IID_ITEXTMODEL, nullptr, ""},
      {"text edit by an object without a range", StorySubject(), IID_ITEXTMODEL, model.get(), ""},
      {"another protocol", StorySubject(), IID_ISTORYLIST, model.get(), ""},
  };
  for (const Case& c : cases) {
    LogCapture log;
    CmdUtils::SequenceContext sequence;
    // Called directly and not through the subject, so that combinations a subject would not send
    // can be tried.
    observer->Update(kInvalidClass, c.subject, c.protocol, c.changedBy);
    EXPECT_TRUE(TakeQueue().empty()) << c.name;
    // A text edit without usable range data and a foreign protocol count as ordinary and stay
    // silent; the other cases must leave their failed condition in the log.
    if (c.logged.empty()) {
      EXPECT_EQ(log.Text(), "") << c.name;
    } else {
      EXPECT_TRUE(log.Has(c.logged)) << c.name << ": " << log.Text();
    }
  }
}

TEST_F(ZelcorStoryObserverTest, WhenTheTablesRegistrationCannotBeRemovedNothingIsQueued) {
  AddReader(GridAddress(0, 0));
  // A table object in the application's database, which keeps no formula list to remove from.
  IDataBase* appDB = AppWorkspace().GetDataBase();
  // Created in the other database, while the notification still comes from this document's story.
  const UID stray = appDB->NewUID(kTableModelBoss);
  InterfacePtr<ITableModel> strayTable(appDB, stray, IID_ITABLEMODEL);
  ASSERT_TRUE(strayTable);
  {
    LogCapture log;
    CmdUtils::SequenceContext sequence;
    observer->Update(kInvalidClass, StorySubject(), IID_ITABLEMODEL, strayTable.get());
    // The removal runs first and at once. When it fails, neither the new registration nor an
    // evaluation may follow.
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_TRUE(log.Has("CmdUtils::ProcessCommand(removeDependenciesCmd) != kSuccess")) << log.Text();
  }
  // The interface is released before its object is deleted from the database.
  strayTable.reset();
  appDB->DeleteUID(stray);
}

// An observer on a boss that nobody can observe has nothing to attach to.
TEST_F(ZelcorStoryObserverTest, WithoutASubjectAttachingAndDetachingOnlyLog) {
  constexpr ClassID kUnobservableBoss(0x7F6111);
  ClassRegistry& classes = ClassRegistry::Instance();
  // The registry outlives the test, so a repeated run in the same process must not define the
  // class again.
  if (!classes.IsDefined(kUnobservableBoss)) {
    classes.DefineClass(kUnobservableBoss, "kTestUnobservableBoss");
    // The observer is the only interface added here, so the object has no subject for it to attach
    // to.
    classes.AddInterface(kUnobservableBoss, IID_IZELCORSTORYOBSERVER, kZelcorStoryObserverImpl);
  }
  InterfacePtr<IObserver> lonely(static_cast<IObserver*>(CreateObject(kUnobservableBoss, IID_IZELCORSTORYOBSERVER)));
  ASSERT_TRUE(lonely);
  LogCapture log;
  lonely->AutoAttach();
  lonely->AutoDetach();
  const std::string text = log.Text();
  const size_t first = text.find("subject == nil");
  ASSERT_NE(first, std::string::npos);
  // The search resumes one character after the first hit, so it succeeds only if the message
  // occurs twice: once for attaching and once for detaching.
  EXPECT_NE(text.find("subject == nil", first + 1), std::string::npos) << "one line each";
}

TEST_F(ZelcorStoryObserverTest, UpdateDependentsFindsTheCellOfAnIndex) {
  const UID reader = AddReader(GridAddress(1, 1));
  InterfacePtr<ITextModel> model = Model();
  CmdUtils::SequenceContext sequence;
  // Indexes with nothing to evaluate: before the text, at its end, far past it, in the story's own
  // text, and in C2, which no formula reads.
  for (long index : {-1L, static_cast<long>(model->TotalLength()), static_cast<long>(model->TotalLength()) + 50, 0L,
                     static_cast<long>(CellStart(table, GridAddress(1, 2)))}) {
    ZelcorStoryObserver::UpdateDependents(model, index, 1);
    EXPECT_TRUE(TakeQueue().empty()) << index;
  }
  // A null model must simply be tolerated; returning without a crash is the whole check.
  ZelcorStoryObserver::UpdateDependents(nullptr, 0, 1);
  // The cell's terminator belongs to the cell too.
  InterfacePtr<ITextStoryThread> thread(Cell(table, GridAddress(1, 1)), IID_ITEXTSTORYTHREAD);
  // GetTextEnd is the index just after the cell's last character, where the terminator sits. An
  // edit at the very end of a cell is reported there and must still reach B2's reader.
  for (TextIndex index : {thread->GetTextStart(), thread->GetTextEnd()}) {
    ZelcorStoryObserver::UpdateDependents(model, index, 1);
    const std::vector<QueuedCommand> queued = TakeQueue();
    ASSERT_EQ(queued.size(), 1u) << index;
    EXPECT_EQ(queued[0].items, std::vector<UID>{reader});
  }
}

}  // namespace
