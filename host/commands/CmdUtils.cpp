#include "host/commands/CmdUtils.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/commands/CommandIDs.h"
#include "host/commands/CommandQueue.h"
#include "host/commands/ErrorUtils.h"
#include "host/commands/HostDiagnostics.h"
#include "host/db/DataBase.h"
#include "host/object/HostBoss.h"
#include "host/object/InterfacePtr.h"

namespace {

// Deep enough for any real nesting; a command that processes itself without end fails here instead of
// overflowing the stack.
constexpr int32 kMaxCommandDepth = 200;
constexpr int32 kMaxIdleDepth = 8;
constexpr int32 kDefaultIdleCap = 1000;

struct SequenceLevel {
  std::string name;
  // The databases this level holds a transaction on, in opening order, with their serials.
  std::vector<std::pair<IDataBase*, uint64>> opened;
};

// A database a running command had not named as its target, joined when the command first changed it.
struct LateJoin {
  int32 depth;  // the command's depth
  IDataBase* db;
  uint64 serial;
  int32 stepsBefore;
};

void JoinLate(DataBase* db);

struct ProcessorState {
  ProcessorState() { DataBase::SetChangeOutsideTransaction(JoinLate); }
  std::vector<SequenceLevel> sequences;
  // Changes whenever a sequence level begins or ends.
  uint64 sequenceGeneration = 0;
  // The serial of the database every open sequence level held a transaction on at that generation:
  // nested commands mostly target the database their outer command joined already.
  uint64 joinedSerial = 0;
  uint64 joinedGeneration = ~uint64{0};
  // The running commands, outermost first: commandDepth of them, never more than kMaxCommandDepth.
  int32 commandDepth = 0;
  ICommand* running[kMaxCommandDepth] = {};
  std::vector<LateJoin> lateJoins;  // innermost last
  // Databases made since the outermost command or sequence began are not its to join.
  uint64 serialAtStart = 0;
  int32 idleDepth = 0;
  int32 idleRun = 0;  // commands run by the current outermost idle call
  int32 idleCap = kDefaultIdleCap;
  int32 capHits = 0;
  // The name of the command that opened a step last, and its UTF-8 form: commands of a kind follow one
  // another.
  std::u32string lastNameChars;
  std::string lastNameUTF8;
};

[[gnu::always_inline]] inline ProcessorState& State() {
  static ProcessorState state;
  return state;
}

// The command's name as a step's name.
const std::string& StepNameOf(ProcessorState& state, ICommand* command) {
  const PMString& name = command->GetName();
  if (name.GetChars() != state.lastNameChars) {
    state.lastNameChars = name.GetChars();
    state.lastNameUTF8 = name.GetUTF8String();
  }
  return state.lastNameUTF8;
}

// Every open sequence level holds its own transaction on the database, outer levels first, so that
// each level can be rolled back alone.
// An unnamed sequence takes the name of its first command in each database.
template <class NameOf>
void JoinSequences(ProcessorState& state, IDataBase* db, const NameOf& commandName) {
  for (SequenceLevel& level : state.sequences) {
    const bool joined = std::any_of(level.opened.begin(), level.opened.end(),
                                    [db](const std::pair<IDataBase*, uint64>& entry) { return entry.first == db; });
    if (joined) continue;
    db->BeginTransaction(level.name.empty() ? commandName() : level.name);
    level.opened.emplace_back(db, DataBase::GetLiveSerial(db));
  }
}

// Outside every command and sequence: a command processed now is an undo step of its own.
bool IsTopLevel(const ProcessorState& state) { return state.commandDepth == 0 && state.sequences.empty(); }
bool IsTopLevel() { return IsTopLevel(State()); }

// A database changed while no transaction is open on it, by a command that did not target it or
// directly inside a sequence: every running sequence and command opens its transaction on it now, as
// if it had been the target, so that the sequence stays one undo step and a failure rolls it back.
void JoinLate(DataBase* db) {
  ProcessorState& state = State();
  if (IsTopLevel(state) || DataBase::GetLiveSerial(db) >= state.serialAtStart) return;
  std::string name;
  bool named = false;
  const auto nameOf = [&]() -> const std::string& {
    if (!named) name = state.commandDepth == 0 ? std::string("Change") : state.running[0]->GetName().GetUTF8String();
    named = true;
    return name;
  };
  if (!state.sequences.empty()) JoinSequences(state, db, nameOf);
  static const std::string kNoName;
  for (int32 depth = 1; depth <= state.commandDepth; ++depth) {
    const int32 stepsBefore = db->GetUndoStepCount();
    db->BeginTransaction(db->GetTransactionDepth() == 0 ? nameOf() : kNoName);
    state.lateJoins.push_back(LateJoin{depth, db, DataBase::GetLiveSerial(db), stepsBefore});
  }
}

// Closes the transactions the command at the depth opened late, innermost first.
void EndLateJoins(ProcessorState& state, int32 depth, bool failed, bool merge) {
  while (!state.lateJoins.empty() && state.lateJoins.back().depth == depth) {
    const LateJoin join = state.lateJoins.back();
    state.lateJoins.pop_back();
    if (DataBase::GetLiveSerial(join.db) != join.serial) continue;  // closed meanwhile
    if (failed) {
      join.db->AbortTransaction();
      continue;
    }
    join.db->EndTransaction();
    if (merge && join.db->GetUndoStepCount() > join.stepsBefore) join.db->MergeLastStepWithPrevious();
  }
}
// Top level and not inside a run of the queue: the host is idle when the command ends.
bool IsIdle(const ProcessorState& state) { return IsTopLevel(state) && state.idleDepth == 0; }
bool IsIdle() { return IsIdle(State()); }

void RunDo(ICommand* command) {
  try {
    command->Execute();
  } catch (...) {
    // A host command that throws has failed; the exception must not cross into the caller.
    if (ErrorUtils::PMGetGlobalErrorCode() == kSuccess) ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
}

void RunDoNotify(ICommand* command) {
  try {
    command->Notify();
  } catch (...) {
    HostDiagnostics::Log("a command's notification threw; its observers may be incomplete");
  }
}

}  // namespace

ICommand* CmdUtils::CreateCommand(const ClassID& commandClass) {
  return static_cast<ICommand*>(HostBoss::Create(commandClass, IID_ICOMMAND));
}

ErrorCode CmdUtils::ProcessCommand(ICommand* command) {
  ProcessorState& state = State();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  if (command == nullptr) {
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  if (state.commandDepth >= kMaxCommandDepth ||
      std::find(state.running, state.running + state.commandDepth, command) != state.running + state.commandDepth) {
    HostDiagnostics::Log(state.commandDepth >= kMaxCommandDepth ? "commands nested too deeply; the command is refused"
                                                                : "a command was processed again from its own Do");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  command->AddRef();
  InterfacePtr<ICommand> keep(command);  // the command lives through its notification
  // Every database is the host's.
  auto* db = static_cast<DataBase*>(command->GetTargetDataBase());
  if (db != nullptr && !DataBase::IsLive(db)) {
    HostDiagnostics::Log("a command for a closed database was dropped");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  const bool topLevel = IsTopLevel(state);
  const bool idleAfter = IsIdle(state);
  if (topLevel) state.serialAtStart = DataBase::GetNextSerial();
  int32 stepsBefore = 0;
  const uint64 serial = DataBase::GetLiveSerial(db);
  // Whether the command's transaction is nested in another on its database.
  bool nested = false;
  if (db != nullptr) {
    if (!state.sequences.empty() &&
        (state.joinedGeneration != state.sequenceGeneration || serial != state.joinedSerial)) {
      // A name only names a step that opens here; commands inside a step need none.
      std::string name;
      bool named = false;
      const auto nameOf = [&]() -> const std::string& {
        if (!named) name = command->GetName().GetUTF8String();
        named = true;
        return name;
      };
      JoinSequences(state, db, nameOf);
      state.joinedSerial = serial;
      state.joinedGeneration = state.sequenceGeneration;
    }
    nested = db->GetTransactionDepth() != 0;
    if (nested) {
      db->BeginNestedTransaction();
    } else {
      db->BeginTransaction(StepNameOf(state, command));
    }
    if (topLevel) stepsBefore = db->GetUndoStepCount();
  }
  state.running[state.commandDepth++] = command;
  RunDo(command);
  const ErrorCode result = ErrorUtils::PMGetGlobalErrorCode();
  if (!state.lateJoins.empty()) {
    EndLateJoins(state, state.commandDepth, result != kSuccess,
                 topLevel && command->GetUndoability() == ICommand::kAutoUndo);
  }
  --state.commandDepth;
  // A command that closed its own document has nothing left to keep or roll back.
  if (db != nullptr && DataBase::GetLiveSerial(db) != serial) db = nullptr;

  if (result != kSuccess) {
    if (db != nullptr) db->AbortTransaction();
    if (idleAfter) ProcessScheduledCmds(ICommand::kLowestPriority);  // keeps the global error code
    return result;
  }
  if (db != nullptr) {
    if (nested) {
      db->EndInnerTransaction();
    } else {
      db->EndTransaction();
    }
    // Only a step of its own can join the one before it; a command that changed nothing made none.
    if (topLevel && command->GetUndoability() == ICommand::kAutoUndo && db->GetUndoStepCount() > stepsBefore) {
      db->MergeLastStepWithPrevious();
    }
  }
  RunDoNotify(command);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  if (idleAfter) ProcessScheduledCmds(ICommand::kLowestPriority);
  return kSuccess;
}

ErrorCode CmdUtils::ScheduleCommand(ICommand* command, ICommand::CommandPriority priority) {
  if (command == nullptr) return kFailure;
  CommandQueue::Instance().Push(command, priority);
  return kSuccess;
}

bool16 CmdUtils::ProcessScheduledCmds(ICommand::CommandPriority lowestPriority) {
  ProcessorState& state = State();
  if (state.idleDepth >= kMaxIdleDepth) {
    HostDiagnostics::Log("queued commands processed the queue too deeply nested; the inner run is refused");
    return kFalse;
  }
  // Results of queued commands are theirs; the caller's global error code is kept.
  const ErrorCode callerError = ErrorUtils::PMGetGlobalErrorCode();
  const PMString callerErrorString = ErrorUtils::PMGetGlobalErrorString();
  if (state.idleDepth == 0) state.idleRun = 0;
  ++state.idleDepth;
  bool16 drained = kTrue;
  for (;;) {
    if (state.idleRun >= state.idleCap) {
      if (CommandQueue::Instance().Count() == 0) break;
      ++state.capHits;
      HostDiagnostics::Log("the command queue reached its cap of " + std::to_string(state.idleCap) +
                           " commands in one idle run; " + std::to_string(CommandQueue::Instance().Count()) +
                           " stay queued");
      drained = kFalse;
      break;
    }
    CommandQueue::Entry entry;
    if (!CommandQueue::Instance().PopFirst(lowestPriority, &entry)) break;
    ++state.idleRun;
    if (entry.db != nullptr && DataBase::GetLiveSerial(entry.db) != entry.serial) {
      HostDiagnostics::Log("a queued command for a closed database was dropped");
    } else {
      ProcessCommand(entry.command);
    }
    entry.command->Release();
  }
  --state.idleDepth;
  ErrorUtils::PMSetGlobalErrorCode(callerError, &callerErrorString);
  return drained;
}

int32 CmdUtils::GetScheduledCmdCount() { return CommandQueue::Instance().Count(); }

void CmdUtils::ClearScheduledCmds() { CommandQueue::Instance().Clear(); }

void CmdUtils::SetIdleCommandCap(int32 cap) { State().idleCap = std::max<int32>(1, cap); }

int32 CmdUtils::GetIdleCommandCap() { return State().idleCap; }

int32 CmdUtils::GetIdleCapHitCount() { return State().capHits; }

bool16 CmdUtils::IsProcessing() { return IsTopLevel() ? kFalse : kTrue; }

ErrorCode CmdUtils::UndoCommand(IDataBase* db) {
  if (db == nullptr || !IsTopLevel() || !db->Undo()) return kFailure;
  return kSuccess;
}

ErrorCode CmdUtils::RedoCommand(IDataBase* db) {
  if (db == nullptr || !IsTopLevel() || !db->Redo()) return kFailure;
  return kSuccess;
}

CmdUtils::SequenceContext::SequenceContext(const PMString* name) {
  if (IsTopLevel()) State().serialAtStart = DataBase::GetNextSerial();
  ++State().sequenceGeneration;
  State().sequences.push_back(SequenceLevel{name != nullptr ? name->GetUTF8String() : std::string(), {}});
}

CmdUtils::SequenceContext::~SequenceContext() {
  ProcessorState& state = State();
  if (state.sequences.empty()) return;
  SequenceLevel level = std::move(state.sequences.back());
  state.sequences.pop_back();
  ++state.sequenceGeneration;
  const bool failed = ErrorUtils::PMGetGlobalErrorCode() != kSuccess;
  // Inner transactions close before outer ones; this level's are the innermost open on each database.
  for (auto it = level.opened.rbegin(); it != level.opened.rend(); ++it) {
    if (DataBase::GetLiveSerial(it->first) != it->second) continue;  // closed meanwhile
    if (failed) {
      it->first->AbortTransaction();
    } else {
      it->first->EndTransaction();
    }
  }
  if (IsIdle()) ProcessScheduledCmds(ICommand::kLowestPriority);
}
