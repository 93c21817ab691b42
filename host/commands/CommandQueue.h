#pragma once

#include <deque>
#include <map>

#include "host/commands/ICommand.h"

// The commands waiting for the host to be idle, by priority; each holds one reference.
class CommandQueue {
 public:
  struct Entry {
    ICommand* command = nullptr;
    // The command's database when it was queued, and that database's serial: a command whose database
    // has been closed meanwhile is dropped, not run.
    IDataBase* db = nullptr;
    uint64 serial = 0;
  };

  static CommandQueue& Instance();

  void Push(ICommand* command, ICommand::CommandPriority priority);
  // Takes out the first command of the highest priority at or above the lowest, with its reference;
  // false when there is none.
  bool PopFirst(ICommand::CommandPriority lowestPriority, Entry* entry);
  int32 Count() const;
  void Clear();

 private:
  std::map<ICommand::CommandPriority, std::deque<Entry>> mQueues;
};
