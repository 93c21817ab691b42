/*
 * Drives the queue of scheduled commands through CmdUtils: the order it runs in, the moments it
 * runs at, the cap on one run and the undo steps that result. Commands note their names in ran,
 * which the tests compare with the expected order. A run starts either from an explicit
 * ProcessScheduledCmds call or when a top-level command ends. The queue, its cap and the
 * diagnostics outlive a single test, so the fixture clears or resets them around each one.
 */
#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "host/commands/HostDiagnostics.h"

namespace {

class CommandQueueTest : public testing::Test {
 protected:
  void SetUp() override {
    CmdUtils::ClearScheduledCmds();
    HostDiagnostics::Clear();
  }
  void TearDown() override {
    // Queued commands hold lambdas that point into this fixture, so they must go before its
    // members do.
    CmdUtils::ClearScheduledCmds();
    // Keeps a cap of 40 or 50 set by one test from reaching the next.
    CmdUtils::SetIdleCommandCap(1000);
  }
  // Queues a command that notes its name when it runs.
  void Schedule(const std::string& name, ICommand::CommandPriority priority) {
    // The name is captured by value because the command runs after this call has returned.
    InterfacePtr<ICommand> command = MakeTestCmd(doc.db.get(), [this, name](TestCmd&) { ran.push_back(name); });
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(CmdUtils::ScheduleCommand(command, priority), kSuccess);
  }

  TestDoc doc;
  std::vector<std::string> ran;
};

TEST_F(CommandQueueTest, HigherPriorityRunsFirstAndFirstInFirstOutWithinOne) {
  // The names are relative: the "high" commands use kLowPriority, which still runs ahead of
  // kLowestPriority.
  Schedule("low 1", ICommand::kLowestPriority);
  Schedule("high 1", ICommand::kLowPriority);
  Schedule("low 2", ICommand::kLowestPriority);
  Schedule("high 2", ICommand::kLowPriority);
  Schedule("top", ICommand::kHighestPriority);
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 5);
  EXPECT_TRUE(ran.empty()) << "scheduling runs nothing";
  EXPECT_TRUE(CmdUtils::ProcessScheduledCmds());
  EXPECT_EQ(ran, (std::vector<std::string>{"top", "high 1", "high 2", "low 1", "low 2"}));
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 0);
}

TEST_F(CommandQueueTest, ACommandQueuedWhileTheQueueRunsTakesItsPlaceByPriority) {
  InterfacePtr<ICommand> first = MakeTestCmd(doc.db.get(), [this](TestCmd&) {
    ran.push_back("first");
    // "waiting low" is already queued at this point, so a queue that merely appended would run it
    // before this one.
    Schedule("queued by first", ICommand::kLowPriority);
  });
  CmdUtils::ScheduleCommand(first, ICommand::kLowPriority);
  Schedule("waiting low", ICommand::kLowestPriority);
  EXPECT_TRUE(CmdUtils::ProcessScheduledCmds());
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "queued by first", "waiting low"}));
}

TEST_F(CommandQueueTest, TheQueueRunsWhenATopLevelCommandEndsNotInsideIt) {
  std::vector<std::string> seenInside;
  EXPECT_EQ(RunTestCmd(doc.db.get(),
                       [&](TestCmd&) {
                         Schedule("after", ICommand::kLowPriority);
                         RunTestCmd(doc.db.get(), [](TestCmd&) {});  // a nested command is no idle point
                         // Copied while the outer Do is still running; by the time RunTestCmd
                         // returns, the queue has run and ran has grown.
                         seenInside = ran;
                       }),
            kSuccess);
  EXPECT_TRUE(seenInside.empty());
  EXPECT_EQ(ran, std::vector<std::string>{"after"});
  EXPECT_EQ(doc.db->GetUndoStepCount(), 0) << "the commands changed nothing, so there is no step";
}

TEST_F(CommandQueueTest, TheQueueRunsAfterAFailedTopLevelCommandAndKeepsItsCode) {
  // The queued command sets the global code to kSuccess in its own Do, so the earlier kFailure has
  // to be put back after the queue has run.
  const ErrorCode result = RunTestCmd(doc.db.get(), [&](TestCmd&) {
    Schedule("after", ICommand::kLowPriority);
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
  });
  EXPECT_EQ(result, kFailure);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
  EXPECT_EQ(ran, std::vector<std::string>{"after"});
}

TEST_F(CommandQueueTest, AnExplicitRunInsideACommandRunsOnlyTheGivenPrioritiesNow) {
  const UID item = doc.MakeObject(0);
  doc.db->ClearUndo();
  std::vector<std::string> seenInside;
  RunTestCmd(doc.db.get(), [&](TestCmd&) {
    Schedule("low", ICommand::kLowestPriority);
    InterfacePtr<ICommand> change = MakeTestCmd(doc.db.get(), [&](TestCmd&) {
      ran.push_back("high");
      doc.SetNumber(item, 5);
    });
    CmdUtils::ScheduleCommand(change, ICommand::kLowPriority);
    // Only the kLowPriority command runs here; the kLowestPriority one waits until the outer
    // command has ended.
    EXPECT_TRUE(CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority));
    seenInside = ran;
  });
  EXPECT_EQ(seenInside, std::vector<std::string>{"high"});
  EXPECT_EQ(ran, (std::vector<std::string>{"high", "low"}));
  ASSERT_EQ(CmdUtils::UndoCommand(doc.db.get()), kSuccess);
  EXPECT_EQ(doc.Number(item), 0) << "work run inside a command belongs to its undo step";
  EXPECT_FALSE(doc.db->CanUndo());
}

TEST_F(CommandQueueTest, ACommandThatQueuesItselfForeverHitsTheCapAndIsReported) {
  CmdUtils::SetIdleCommandCap(50);
  const int32 hitsBefore = CmdUtils::GetIdleCapHitCount();
  int runs = 0;
  InterfacePtr<ICommand> command = MakeTestCmd(doc.db.get(), nullptr);
  // A plain pointer, because a counted reference held in the command's own body would keep the
  // command alive forever.
  ICommand* raw = command.get();
  AsTestCmd(command)->body = [&runs, raw](TestCmd&) {
    ++runs;
    CmdUtils::ScheduleCommand(raw, ICommand::kLowPriority);
  };
  CmdUtils::ScheduleCommand(command, ICommand::kLowPriority);
  EXPECT_FALSE(CmdUtils::ProcessScheduledCmds()) << "the run stopped at the cap";
  EXPECT_EQ(runs, 50);
  EXPECT_EQ(CmdUtils::GetIdleCapHitCount(), hitsBefore + 1);
  // The fiftieth run queued the command once more before the cap stopped the queue.
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 1) << "the rest stays queued";
  ASSERT_FALSE(HostDiagnostics::GetMessages().empty());
  EXPECT_NE(HostDiagnostics::GetMessages().back().find("cap"), std::string::npos);

  // The implicit idle run after a top-level command stops at the cap as well.
  runs = 0;
  // The command left over from the first run starts the loop again. The empty command itself is
  // not counted in runs, and reaching the cap does not make it fail.
  EXPECT_EQ(RunTestCmd(doc.db.get(), [](TestCmd&) {}), kSuccess);
  EXPECT_EQ(runs, 50);
  EXPECT_EQ(CmdUtils::GetIdleCapHitCount(), hitsBefore + 2);
  CmdUtils::ClearScheduledCmds();  // breaks the loop: the queue's reference goes
}

// Queues a new command that, when it runs, queues the next one and runs the queue from its Do.
void ScheduleChain(IDataBase* db, int* runs) {
  // The pointers are captured by value, since ScheduleChain has returned when the body runs; what
  // runs points to must outlive the queue run.
  InterfacePtr<ICommand> next = MakeTestCmd(db, [db, runs](TestCmd&) {
    ++*runs;
    ScheduleChain(db, runs);
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  });
  CmdUtils::ScheduleCommand(next, ICommand::kLowPriority);
}

TEST_F(CommandQueueTest, QueuedCommandsThatRunTheQueueFromTheirDoAreBounded) {
  CmdUtils::SetIdleCommandCap(40);
  int runs = 0;
  ScheduleChain(doc.db.get(), &runs);
  // Each command starts a run inside the previous one, so a count that began anew for each run
  // would let the chain nest without end.
  EXPECT_FALSE(CmdUtils::ProcessScheduledCmds());
  EXPECT_EQ(runs, 40) << "the cap counts the commands of nested runs too";
  EXPECT_FALSE(HostDiagnostics::GetMessages().empty());
  EXPECT_EQ(doc.db->GetTransactionDepth(), 0);
}

TEST_F(CommandQueueTest, QueuedCommandsAreStepsOfTheirOwn) {
  const UID item = doc.MakeObject(0);
  doc.db->ClearUndo();
  InterfacePtr<ICommand> later = MakeTestCmd(doc.db.get(), [&](TestCmd&) { doc.SetNumber(item, 2); });
  EXPECT_EQ(RunTestCmd(doc.db.get(),
                       [&](TestCmd&) {
                         doc.SetNumber(item, 1);
                         // Scheduled inside the outer command but run after it has ended, so the
                         // changes 0 to 1 and 1 to 2 are separate steps and one undo gives 1.
                         CmdUtils::ScheduleCommand(later, ICommand::kLowPriority);
                       }),
            kSuccess);
  EXPECT_EQ(doc.Number(item), 2);
  EXPECT_EQ(doc.db->GetUndoStepCount(), 2);
  ASSERT_EQ(CmdUtils::UndoCommand(doc.db.get()), kSuccess);
  EXPECT_EQ(doc.Number(item), 1);
}

}  // namespace
