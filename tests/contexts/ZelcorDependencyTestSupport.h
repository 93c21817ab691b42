#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandQueue.h"
#include "host/db/IPMPersist.h"
#include "host/object/IDataInterfaces.h"
#include "src/contexts/IZelcorDependencyList.h"
#include "src/contexts/IZelcorFormulaList.h"
#include "tests/engine/ZelcorEvaluationFixture.h"

namespace zelcortest {

// A command taken off the host's queue: its class, the priority it was queued at and its items.
struct QueuedCommand {
  ClassID commandClass;
  int32 priority;
  std::vector<UID> items;
};

// Empties the queue without running it, highest priority first, as the host would run it.
inline std::vector<QueuedCommand> TakeQueuedCommands() {
  std::vector<QueuedCommand> taken;
  for (int32 priority = ICommand::kHighestPriority; priority >= ICommand::kLowestPriority; --priority) {
    CommandQueue::Entry entry;
    while (CommandQueue::Instance().PopFirst(priority, &entry)) {
      QueuedCommand queued{::GetClass(entry.command), priority, {}};
      if (entry.command->GetItemList() != nullptr) queued.items = entry.command->GetItemList()->GetUIDs();
      entry.command->Release();
      taken.push_back(queued);
    }
  }
  return taken;
}

// Formulas in the cells of table T and named formulas, with their dependency lists and the formula list.
class DependencyFixture : public zelcor_test::EvaluationFixture {
 protected:
  InterfacePtr<IZelcorDependencyList> CellList(UID inTable, int32 row, int32 col) {
    return InterfacePtr<IZelcorDependencyList>(Cell(inTable, GridAddress(row, col)), IID_IZELCORDEPENDENCYLIST);
  }
  InterfacePtr<IZelcorDependencyList> NameList(UID name) {
    return InterfacePtr<IZelcorDependencyList>(db, name, IID_IZELCORDEPENDENCYLIST);
  }
  InterfacePtr<IBoolData> Mutex(IPMUnknown* list) { return InterfacePtr<IBoolData>(list, IID_IZELCORUPDATEMUTEX); }
  InterfacePtr<IZelcorFormulaList> FormulaList() {
    return InterfacePtr<IZelcorFormulaList>(db, kRootUID, IID_IZELCORFORMULALIST);
  }
  std::vector<UID> Entries(IZelcorDependencyList* list) {
    std::vector<UID> entries;
    for (int32 i = 0; i < list->GetDependencyCount(); ++i) entries.push_back(list->GetNthDependency(i));
    return entries;
  }
  // Saves the document and opens the file in its place.
  void SaveAndReopen(const char* name) {
    const std::string path = ::testing::TempDir() + name;
    std::string error;
    ASSERT_EQ(db->SaveAs(path, &error), kSuccess) << error;
    DocumentUtils::CloseDocument(document);
    document = DocumentUtils::OpenDocument(path, &error);
    std::remove(path.c_str());
    ASSERT_NE(document, nullptr) << error;
    db = ::GetDataBase(document);
  }
};

}  // namespace zelcortest
