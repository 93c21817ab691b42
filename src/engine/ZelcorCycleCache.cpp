#include "src/engine/ZelcorCycleCache.h"

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/InterfacePtr.h"
#include "host/tables/ICellContent.h"
#include "host/tables/TableIDs.h"
#include "host/text/IOwnedItem.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorID.h"
#include "src/contexts/IZelcorDependencyList.h"
#include "src/engine/IZelcorFormula.h"

namespace {

// Starts at 1 so that a stamp of 0 never matches.
uint64 gReachableChanges = 1;
// Whether a stored stamp was handed out since gReachableChanges last grew. While not, every stamp held
// is below the current one already, and another change need not be told apart.
bool gReachableStampOut = false;
uint64 gAnyChanges = 1;
// Formulas whose registrations were dropped and not made again.
uint64 gUnregistered = 0;
// Stored formulas whose terms were set since they were last registered.
uint64 gPending = 0;

// The stored data that decides where names, contexts and cells are found.
constexpr ImplementationID kWatched[] = {kZelcorContextMgrImpl, kZelcorGlobalContextImpl, kZelcorTableContextImpl,
                                         kZelcorNameImpl,       kZelcorNameTableImpl,     kTableModelImpl};

uint64 HostChanges(IDataBase* db) {
  uint64 sum = 0;
  for (ImplementationID id : kWatched) sum += db->GetChangeCount(id);
  return sum;
}

}  // namespace

uint64 ZelcorCycleCache::GetStoredStamp(IDataBase* db) {
  // Terms set and not registered yet are not known to be read or not: no answer holds meanwhile, and
  // registering them tells.
  if (db == nullptr || gPending != 0) return 0;
  gReachableStampOut = true;
  return gReachableChanges + HostChanges(db);
}

uint64 ZelcorCycleCache::GetCandidateStamp(IDataBase* db) { return db == nullptr ? 0 : gAnyChanges + HostChanges(db); }

void ZelcorCycleCache::Invalidate() {
  ++gReachableChanges;
  gReachableStampOut = false;
  ++gAnyChanges;
}

void ZelcorCycleCache::FormulaChanged(IZelcorFormula* formula) {
  if (formula == nullptr || ::GetDataBase(formula) == nullptr) return;  // candidates are read by nothing
  ++gAnyChanges;
  // Counts and stamps only grow: with no stamp of the current count out, the walk to the cell tells nothing.
  if (!gReachableStampOut || gUnregistered != 0 || CanBeReached(formula)) {
    ++gReachableChanges;
    gReachableStampOut = false;
  }
}

void ZelcorCycleCache::RegistrationDropped() { ++gUnregistered; }

void ZelcorCycleCache::RegistrationRestored() {
  if (gUnregistered != 0) --gUnregistered;
}

void ZelcorCycleCache::RegistrationPending() {
  ++gPending;
  ++gAnyChanges;
}

void ZelcorCycleCache::RegistrationMade() {
  if (gPending != 0) --gPending;
}

bool ZelcorCycleCache::IsUnread(IZelcorFormula* formula) {
  if (gUnregistered != 0 || gPending != 0 || formula == nullptr || ::GetDataBase(formula) == nullptr) return false;
  if (::GetClass(formula) != kZelcorFormulaOwnedItemBoss) return false;
  return !CanBeReached(formula);
}

bool ZelcorCycleCache::IsUnreadIn(IZelcorFormula* formula, IPMUnknown* cell) {
  if (cell == nullptr) return IsUnread(formula);
  if (gUnregistered != 0 || gPending != 0 || formula == nullptr || ::GetDataBase(formula) == nullptr) return false;
  if (::GetClass(formula) != kZelcorFormulaOwnedItemBoss) return false;
  InterfacePtr<IZelcorDependencyList> readers(cell, IID_IZELCORDEPENDENCYLIST);
  return readers != nullptr && readers->GetDependencyCount() == 0;
}

bool ZelcorCycleCache::CanBeReached(IZelcorFormula* formula) {
  IDataBase* db = ::GetDataBase(formula);
  if (db == nullptr) return false;
  if (::GetClass(formula) != kZelcorFormulaOwnedItemBoss) return true;
  // Not in a cell yet: no cell lists it, and placing it registers it (and asks again).
  InterfacePtr<IOwnedItem> ownedItem(formula, IID_IOWNEDITEM);
  if (ownedItem == nullptr) return true;
  // The index is read once: an item without one is not bound, and has no story either.
  const TextIndex index = ownedItem->GetTextIndex();
  if (index < 0) return false;
  InterfacePtr<ITextModel> textModel(ownedItem->QueryTextModel());
  if (textModel == nullptr) return true;
  InterfacePtr<ITextStoryThread> thread(textModel->QueryStoryThread(index));
  if (thread == nullptr) return true;
  // Outside table cells a formula has no address, so nothing reads it.
  InterfacePtr<ICellContent> cell(thread, IID_ICELLCONTENT);
  if (cell == nullptr) return false;
  InterfacePtr<IZelcorDependencyList> readers(cell, IID_IZELCORDEPENDENCYLIST);
  return readers == nullptr || readers->GetDependencyCount() != 0;
}
