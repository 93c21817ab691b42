#pragma once

#include <string>

#include "host/commands/ICommand.h"

// Creating, processing and queueing commands.
namespace CmdUtils {
// A new command of the class (counted), or nil when the class is unknown or is no command.
ICommand* CreateCommand(const ClassID& commandClass);

// Runs the command now: clears the global error code, opens a transaction on the command's database and
// calls Do. A non-zero global error code after Do rolls back everything the command and the commands it
// processed changed, and is returned (it stays the global code). Otherwise the transaction is kept and
// DoNotify runs. A top-level command outside a sequence is one undo step, and the queue runs after it.
ErrorCode ProcessCommand(ICommand* command);

// Queues the command (the queue takes a reference) to run when the host is idle: after the current
// top-level command or sequence, or at ProcessScheduledCmds. Higher priority first, first in first out
// within a priority.
ErrorCode ScheduleCommand(ICommand* command, ICommand::CommandPriority priority = ICommand::kLowestPriority);

// Runs the queued commands of the priority and above, including those they queue, up to the idle cap.
// kFalse when the cap stopped the run (logged to the host diagnostics; the rest stays queued), or when
// it was called too deeply nested inside queued commands.
bool16 ProcessScheduledCmds(ICommand::CommandPriority lowestPriority = ICommand::kLowestPriority);
int32 GetScheduledCmdCount();
// Drops every queued command unrun.
void ClearScheduledCmds();

// The most commands one idle run processes (so that work that keeps queueing itself cannot hang the
// host), and how often a run has stopped at it.
void SetIdleCommandCap(int32 cap);
int32 GetIdleCommandCap();
int32 GetIdleCapHitCount();

// True while a command runs or a sequence is open.
bool16 IsProcessing();

// Undo and redo of one database's last step; kFailure while a command or sequence is running or when
// there is nothing to undo or redo.
ErrorCode UndoCommand(IDataBase* db);
ErrorCode RedoCommand(IDataBase* db);

// A command sequence for the lifetime of the object: the commands processed meanwhile form one undo step
// per database; when the global error code is set as the sequence ends, everything they changed is
// rolled back. Sequences may nest; an inner one rolls back only its own part.
class SequenceContext {
 public:
  explicit SequenceContext(const PMString* name = nullptr);
  ~SequenceContext();
  SequenceContext(const SequenceContext&) = delete;
  SequenceContext& operator=(const SequenceContext&) = delete;
};
}  // namespace CmdUtils
