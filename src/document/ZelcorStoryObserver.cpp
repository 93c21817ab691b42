#include "src/document/ZelcorStoryObserver.h"

#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/IRangeData.h"
#include "host/commands/RangeData.h"
#include "host/db/IPMPersist.h"
#include "host/db/UIDList.h"
#include "host/notify/ISubject.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/services/Preferences.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableIDs.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorDependencyList.h"

namespace {

// The three story protocols, in the order they are attached.
const PMIID kStoryProtocols[] = {IID_ITEXTMODEL, IID_ITEXTRANGELIST, IID_ITABLEMODEL};

// Every cell of the table, row by row and within a row from the left, each merged cell once at its anchor.
void UpdateTableCells(ITableModel* tableModel) {
  const GridArea area = tableModel->GetTotalArea();
  for (int32 row = area.topRow; row < area.bottomRow; ++row) {
    for (int32 col = area.leftCol; col < area.rightCol; ++col) {
      const GridAddress cell(row, col);
      if (tableModel->GetCellAnchor(cell) != cell) continue;
      InterfacePtr<ICellContent> content(tableModel->QueryCellContent(cell));
      if (!content) continue;
      InterfacePtr<IZelcorDependencyList> dependencyList(content, IID_IZELCORDEPENDENCYLIST);
      if (!dependencyList) {
        ZELCOR_LOG_NIL("dependencyList");
        return;
      }
      dependencyList->UpdateDependents(1);
    }
  }
}

// A table changed: the registrations of its own formulas are dropped now and made again later, and
// everything that reads its cells is queued for evaluation.
void UpdateTable(void* changedBy) {
  if (changedBy == nullptr) {
    ZELCOR_LOG_NIL("tableModel");
    return;
  }
  InterfacePtr<ITableModel> tableModel(static_cast<IPMUnknown*>(changedBy), IID_ITABLEMODEL);
  if (!tableModel) {
    ZELCOR_LOG_NIL("tableModel");
    return;
  }
  const UIDList tableList(::GetUIDRef(tableModel));

  InterfacePtr<ICommand> removeDependenciesCmd(CmdUtils::CreateCommand(kZelcorUpdateDependenciesCmdBoss));
  if (!removeDependenciesCmd) {
    ZELCOR_LOG_NIL("removeDependenciesCmd");
    return;
  }
  InterfacePtr<IBoolData> removeDependenciesFlag(removeDependenciesCmd, IID_IBOOLDATA);
  if (!removeDependenciesFlag) {
    ZELCOR_LOG_NIL("removeDependenciesFlag");
    return;
  }
  removeDependenciesCmd->SetItemList(tableList);
  removeDependenciesFlag->Set(kFalse);
  if (CmdUtils::ProcessCommand(removeDependenciesCmd) != kSuccess) {
    ZELCOR_LOG_NOT_SUCCESS("CmdUtils::ProcessCommand(removeDependenciesCmd)");
    return;
  }

  InterfacePtr<ICommand> addDependenciesCmd(CmdUtils::CreateCommand(kZelcorUpdateDependenciesCmdBoss));
  if (!addDependenciesCmd) {
    ZELCOR_LOG_NIL("addDependenciesCmd");
    return;
  }
  InterfacePtr<IBoolData> addDependenciesFlag(addDependenciesCmd, IID_IBOOLDATA);
  if (!addDependenciesFlag) {
    ZELCOR_LOG_NIL("addDependenciesFlag");
    return;
  }
  addDependenciesCmd->SetItemList(tableList);
  addDependenciesFlag->Set(kTrue);
  if (CmdUtils::ScheduleCommand(addDependenciesCmd, ICommand::kLowPriority) != kSuccess) {
    ZELCOR_LOG_NOT_SUCCESS("CmdUtils::ScheduleCommand(addDependenciesCmd)");
    return;
  }

  UpdateTableCells(tableModel);
}

}  // namespace

ZelcorStoryObserver::ZelcorStoryObserver(IPMUnknown* boss) : CObserver(boss, IID_IOBSERVER) {}

ZelcorStoryObserver::~ZelcorStoryObserver() = default;

void ZelcorStoryObserver::AutoAttach() {
  InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
  if (!subject) {
    ZELCOR_LOG_NIL("subject");
    return;
  }
  for (const PMIID& protocol : kStoryProtocols) {
    if (!subject->IsAttached(ISubject::kRegularAttachment, this, protocol, IID_IZELCORSTORYOBSERVER)) {
      subject->AttachObserver(ISubject::kRegularAttachment, this, protocol, IID_IZELCORSTORYOBSERVER);
    }
  }
}

void ZelcorStoryObserver::AutoDetach() {
  InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
  if (!subject) {
    ZELCOR_LOG_NIL("subject");
    return;
  }
  for (const PMIID& protocol : kStoryProtocols) {
    if (subject->IsAttached(ISubject::kRegularAttachment, this, protocol, IID_IZELCORSTORYOBSERVER)) {
      subject->DetachObserver(ISubject::kRegularAttachment, this, protocol, IID_IZELCORSTORYOBSERVER);
    }
  }
}

void ZelcorStoryObserver::LazyUpdate(ISubject*, const PMIID&, const LazyNotificationData*) {}

namespace {

// The setting is read anew for each notification, so that switching it takes effect with the next edit,
// and only once an edit reaches a cell that formulas read: most edits reach none.
class LiveUpdatesSetting {
 public:
  explicit LiveUpdatesSetting(ISubject* subject) : mSubject(subject) {}

  bool IsOn() {
    if (mRead) return mOn;
    mRead = true;
    InterfacePtr<IBoolData> liveUpdatesEnabled(
        static_cast<IBoolData*>(QueryPreferences(IID_IZELCORLIVEUPDATES, mSubject)));
    if (!liveUpdatesEnabled) {
      ZELCOR_LOG_NIL("liveUpdatesEnabled");
      return mOn;
    }
    mOn = liveUpdatesEnabled->Get();
    return mOn;
  }

 private:
  ISubject* mSubject;
  bool mRead = false;
  bool mOn = false;
};

// The counted dependency list of the table cell whose text holds the index, nil when the cell has no
// dependents (the emptiness test comes first: it is the cheap one). The list is asked of the thread's
// boss by its UID; the thread itself is made only for a list with dependents.
IZelcorDependencyList* QueryReadCellList(ITextModel* textModel, TextIndex index) {
  if (textModel == nullptr) return nullptr;
  const UID threadUID = textModel->GetStoryThreadUID(index);
  if (threadUID == kInvalidUID) return nullptr;
  IDataBase* db = ::GetDataBase(textModel);
  if (db == nullptr) return nullptr;
  // The story's own thread carries no list: text outside table cells is read by no formula.
  InterfacePtr<IZelcorDependencyList> dependencyList(db, threadUID, IID_IZELCORDEPENDENCYLIST);
  if (!dependencyList || dependencyList->GetDependencyCount() == 0) return nullptr;
  InterfacePtr<ITextStoryThread> thread(db, threadUID, IID_ITEXTSTORYTHREAD);
  if (!thread || !thread->ContainsTextIndex(index)) return nullptr;
  return dependencyList.forget();
}

}  // namespace

void ZelcorStoryObserver::Update(const ClassID&, ISubject* theSubject, const PMIID& protocol, void* changedBy) {
  LiveUpdatesSetting liveUpdates(theSubject);
  InterfacePtr<ITextModel> textModel(theSubject, IID_ITEXTMODEL);
  if (!textModel) {
    if (liveUpdates.IsOn()) ZELCOR_LOG_NIL("textModel");
    return;
  }
  if (protocol == IID_ITEXTMODEL) {
    // Edits by objects that carry no range are not cell edits this observer can place.
    if (changedBy == nullptr) return;
    InterfacePtr<IRangeData> rangeData(static_cast<IPMUnknown*>(changedBy), IID_IRANGEDATA);
    if (!rangeData) return;
    InterfacePtr<IZelcorDependencyList> dependencyList(QueryReadCellList(textModel, rangeData->GetStart()));
    if (dependencyList && liveUpdates.IsOn()) dependencyList->UpdateDependents(1);
  } else if (protocol == IID_ITEXTRANGELIST) {
    if (changedBy == nullptr) {
      if (liveUpdates.IsOn()) ZELCOR_LOG_NIL("ranges");
      return;
    }
    // Each range is placed after the evaluations for the earlier ones, which may have moved the text.
    const auto* ranges = static_cast<const std::vector<RangeData>*>(changedBy);
    for (const RangeData& range : *ranges) {
      InterfacePtr<IZelcorDependencyList> dependencyList(QueryReadCellList(textModel, range.Start()));
      if (!dependencyList) continue;
      if (!liveUpdates.IsOn()) return;
      dependencyList->UpdateDependents(0);
    }
  } else if (protocol == IID_ITABLEMODEL) {
    if (liveUpdates.IsOn()) UpdateTable(changedBy);
  }
}

void ZelcorStoryObserver::UpdateDependents(ITextModel* textModel, long index, short schedule) {
  InterfacePtr<IZelcorDependencyList> dependencyList(QueryReadCellList(textModel, static_cast<TextIndex>(index)));
  if (dependencyList) dependencyList->UpdateDependents(schedule);
}
