#include "src/engine/ZelcorNameCheck.h"

#include <array>

#include "host/db/IDataBase.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorID.h"
#include "src/contexts/IZelcorNameTable.h"

namespace {

// Counts of the name tables' data, which grow with every name added or removed, every table deleted,
// and every undo or redo.
uint64 TableChanges(const IDataBase* db) { return db->GetChangeCount(kZelcorNameTableImpl); }

struct Known {
  uint64 serial = 0;  // 0: unused
  UID context = kInvalidUID;
  uint64 globalSerial = 0;  // 0 when the global table is not asked
  uint64 changes = 0;
  uint64 globalChanges = 0;
  bool noNames = false;
};

std::array<Known, 4> gKnown;
size_t gNextKnown = 0;

// What the tables say now, and whether every table asked exists (only such an answer is kept: a table
// made later needs no change of its data to hold names).
bool AskTables(const UIDRef& context, bool global, IDataBase* globalDataBase, bool* complete) {
  *complete = false;
  InterfacePtr<IZelcorNameTable> nameTable(context, IID_IZELCORNAMETABLE);
  if (nameTable == nullptr) return false;
  if (nameTable->GetNameCount() != 0) {
    *complete = true;
    return false;
  }
  if (!global) {
    *complete = true;
    return true;
  }
  InterfacePtr<IZelcorNameTable> globalNameTable(globalDataBase, kRootUID, IID_IZELCORNAMETABLE);
  if (globalNameTable == nullptr) return false;
  *complete = true;
  return globalNameTable->GetNameCount() == 0;
}

}  // namespace

bool ZelcorNameCheck::HasNoNames(const UIDRef& context, bool global, IDataBase* globalDataBase) {
  IDataBase* db = context.GetDataBase();
  if (db == nullptr || (global && globalDataBase == nullptr)) return false;
  const uint64 serial = db->GetSerial();
  const uint64 changes = TableChanges(db);
  // The global table is mostly in the context's own database.
  const bool same = globalDataBase == db;
  const uint64 globalSerial = !global ? 0 : same ? serial : globalDataBase->GetSerial();
  const uint64 globalChanges = !global ? 0 : same ? changes : TableChanges(globalDataBase);
  for (const Known& known : gKnown) {
    if (known.serial == serial && known.context == context.GetUID() && known.globalSerial == globalSerial &&
        known.changes == changes && known.globalChanges == globalChanges && serial != 0)
      return known.noNames;
  }
  bool complete = false;
  const bool noNames = AskTables(context, global, globalDataBase, &complete);
  if (complete && serial != 0 && (!global || globalSerial != 0)) {
    gKnown[gNextKnown] = Known{serial, context.GetUID(), globalSerial, changes, globalChanges, noNames};
    gNextKnown = (gNextKnown + 1) % gKnown.size();
  }
  return noNames;
}
