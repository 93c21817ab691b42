#include "src/contexts/ZelcorDependencyList.h"

#include <algorithm>
#include <set>

#include "host/commands/CmdUtils.h"
#include "host/commands/ICommand.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/db/UndoDelta.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorLog.h"

namespace {

// The named formulas already walked by the current request. Names cite each other freely (themselves, in
// cycles, in diamonds), so a walk that entered every name it met could run without end; each name is
// walked once per request instead. An evaluation processed inside the walk is a request of its own.
std::set<UIDRef>* gWalkedNames = nullptr;
int32 gWalkNesting = 0;

// Lists nested deeper than this through named formulas are not entered, so that the stack stays bounded;
// evaluation gives up on such chains far earlier.
constexpr int32 kMaxWalkNesting = 256;

class NameWalk {
 public:
  NameWalk() : mOwner(gWalkedNames == nullptr) {
    if (mOwner) gWalkedNames = &mNames;
    ++gWalkNesting;
  }
  ~NameWalk() {
    --gWalkNesting;
    if (mOwner) gWalkedNames = nullptr;
  }
  NameWalk(const NameWalk&) = delete;
  NameWalk& operator=(const NameWalk&) = delete;

  // False when the name was walked already or the walk nests too deep.
  bool Enter(const UIDRef& name) {
    if (gWalkedNames->count(name) != 0) return false;
    if (!(gWalkNesting < kMaxWalkNesting)) {
      ZELCOR_LOG_FALSE("gWalkNesting < kMaxWalkNesting");
      return false;
    }
    gWalkedNames->insert(name);
    return true;
  }

 private:
  bool mOwner;
  std::set<UIDRef> mNames;
};

class NameWalkPause {
 public:
  NameWalkPause() : mSaved(gWalkedNames), mSavedNesting(gWalkNesting) {
    gWalkedNames = nullptr;
    gWalkNesting = 0;
  }
  ~NameWalkPause() {
    gWalkedNames = mSaved;
    gWalkNesting = mSavedNesting;
  }
  NameWalkPause(const NameWalkPause&) = delete;
  NameWalkPause& operator=(const NameWalkPause&) = delete;

 private:
  std::set<UIDRef>* mSaved;
  int32 mSavedNesting;
};

}  // namespace

ZelcorDependencyList::ZelcorDependencyList(IPMUnknown* boss, IDataBase* listDataBase)
    : CPMUnknown<IZelcorDependencyList>(boss), mList(listDataBase) {}

// One entry put in or taken out at an index.
class ZelcorDependencyList::EntryDelta : public UndoDelta {
 public:
  EntryDelta(bool inserted, UID formula, int32 index) : mInserted(inserted), mFormula(formula), mIndex(index) {}

  std::unique_ptr<UndoDelta> Apply(IPMUnknown* implementation) override {
    auto* list = static_cast<ZelcorDependencyList*>(implementation);
    if (mInserted) {
      // The index is trusted only when it still holds the formula; otherwise it is looked up.
      int32 at = mIndex;
      if (!(at >= 0 && at < list->mList.Length() && list->mList.At(at) == mFormula))
        at = list->Contains(mFormula) ? list->mList.Location(mFormula) : -1;
      if (at >= 0) list->RemoveAt(at);
      return std::make_unique<EntryDelta>(false, mFormula, at >= 0 ? at : mIndex);
    }
    const int32 at = std::max(0, std::min(mIndex, list->mList.Length()));
    if (!list->Contains(mFormula)) list->InsertAt(mFormula, at);
    return std::make_unique<EntryDelta>(true, mFormula, at);
  }

 private:
  bool mInserted;
  UID mFormula;
  int32 mIndex;
};

bool ZelcorDependencyList::Contains(UID formula) const {
  if (mMembers != nullptr) return mMembers->count(formula) != 0;
  const UIDSpan uids = mList.GetUIDs();
  return std::find(uids.begin(), uids.end(), formula) != uids.end();
}

void ZelcorDependencyList::InsertAt(UID formula, int32 index) {
  if (index == mList.Length()) {
    mList.Append(formula);
  } else {
    mList.Insert(formula, index);
  }
  if (mMembers != nullptr) {
    mMembers->insert(formula);
  } else if (mList.Length() > kScannedLength) {
    mMembers = std::make_unique<std::unordered_set<UID>>(mList.GetUIDs().begin(), mList.GetUIDs().end());
  }
}

void ZelcorDependencyList::RemoveAt(int32 index) {
  if (mMembers != nullptr) mMembers->erase(mList.At(index));
  mList.Remove(index);
}

void ZelcorDependencyList::AddDependency(UID formula) {
  if (Contains(formula)) return;
  const int32 at = mList.Length();
  InsertAt(formula, at);
  if (HostIsRecordingUndo(mBoss)) HostRecordUndoDelta(mBoss, this, std::make_unique<EntryDelta>(true, formula, at));
}

void ZelcorDependencyList::RemoveDependency(UID formula) {
  if (!Contains(formula)) return;
  const int32 at = mList.Location(formula);
  RemoveAt(at);
  if (HostIsRecordingUndo(mBoss)) HostRecordUndoDelta(mBoss, this, std::make_unique<EntryDelta>(false, formula, at));
}

UID ZelcorDependencyList::GetNthDependency(int32 index) const {
  if (index < 0 || index >= mList.Length()) return kInvalidUID;
  return mList.At(index);
}

void ZelcorDependencyList::ReadWrite(IPMStream* stream, ImplementationID) {
  mList.ReadWriteXferReference(stream);
  if (!stream->IsReading()) return;
  // A damaged document may list a formula twice; the list keeps it once.
  UIDList read = mList;
  mList.Clear();
  mMembers.reset();
  for (UID uid : read.GetUIDs()) {
    if (!Contains(uid)) InsertAt(uid, mList.Length());
  }
}

void ZelcorDependencyList::UpdateDependents(int16 schedule) {
  if (mList.IsEmpty()) return;
  IDataBase* db = QueryWorkDataBase();
  if (db == nullptr) return;

  NameWalk walk;
  const UID ownName = GetOwnNameUID();
  if (ownName != kInvalidUID) walk.Enter(UIDRef(db, ownName));

  UIDList formulas(db);
  for (int32 i = 0; i < mList.Length(); ++i) {
    const UID entry = mList.At(i);
    const ClassID entryClass = db->GetClass(entry);
    if (entryClass == kZelcorFormulaOwnedItemBoss) {
      formulas.Append(entry);
    } else if (entryClass == kZelcorNameBoss) {
      if (!walk.Enter(UIDRef(db, entry))) continue;
      InterfacePtr<IZelcorDependencyList> nameDependencyList(db, entry, IID_IZELCORDEPENDENCYLIST);
      if (nameDependencyList == nullptr) {
        ZELCOR_LOG_NIL("nameDependencyList");
        break;
      }
      nameDependencyList->UpdateDependents(schedule);
    }
  }

  InterfacePtr<IBoolData> mutex(this, IID_IZELCORUPDATEMUTEX);
  ZELCOR_CHECK_NIL(mutex, );
  if (formulas.IsEmpty() || mutex->Get()) return;

  InterfacePtr<ICommand> evaluateFormulaCmd(CmdUtils::CreateCommand(kZelcorEvaluateFormulaCmdBoss));
  ZELCOR_CHECK_NIL(evaluateFormulaCmd, );
  evaluateFormulaCmd->SetItemList(formulas);
  if (schedule != 0) {
    CmdUtils::ScheduleCommand(evaluateFormulaCmd, ICommand::kLowestPriority);
    return;
  }
  mutex->Set(kTrue);
  {
    NameWalkPause pause;
    CmdUtils::ProcessCommand(evaluateFormulaCmd);
  }
  mutex->Set(kFalse);
}
