/*
 * Files each waiting command under its priority, first in, first out within one priority. The
 * reference taken by Push passes to the caller of PopFirst, who must release it, or is given back
 * by Clear.
 */
#include "host/commands/CommandQueue.h"

#include "host/db/DataBase.h"

CommandQueue& CommandQueue::Instance() {
  // Never destroyed, so that commands still queued at exit stay reachable rather than leak.
  static auto* queue = new CommandQueue();
  return *queue;
}

void CommandQueue::Push(ICommand* command, ICommand::CommandPriority priority) {
  command->AddRef();
  Entry entry;
  entry.command = command;
  entry.db = command->GetTargetDataBase();
  entry.serial = DataBase::GetLiveSerial(entry.db);
  mQueues[priority].push_back(entry);
}

bool CommandQueue::PopFirst(ICommand::CommandPriority lowestPriority, Entry* entry) {
  // Map keys ascend, so walking backwards meets the highest priority first.
  for (auto it = mQueues.rbegin(); it != mQueues.rend(); ++it) {
    if (it->first < lowestPriority) break;
    if (it->second.empty()) continue;
    *entry = it->second.front();
    it->second.pop_front();
    return true;
  }
  return false;
}

int32 CommandQueue::Count() const {
  size_t count = 0;
  for (const auto& entry : mQueues) count += entry.second.size();
  return static_cast<int32>(count);
}

void CommandQueue::Clear() {
  std::map<ICommand::CommandPriority, std::deque<Entry>> queues;
  // Swapped out first, so a Push made while a command is being released goes to the live map, not
  // the one being walked.
  queues.swap(mQueues);
  for (auto& entry : queues) {
    for (Entry& queued : entry.second) queued.command->Release();
  }
}
