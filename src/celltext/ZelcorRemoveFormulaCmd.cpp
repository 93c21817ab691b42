/*
 * Takes formulas out of the document's model one item at a time. Do checks the item list and its
 * database, then RemoveItem drops the formula's dependency registrations, deletes the object
 * through the host's delete command and takes its UID off the list on the root object. DoNotify
 * works from the same item list and broadcasts its UIDs to watchers of the formula list.
 */
#include "src/celltext/ZelcorRemoveFormulaCmd.h"

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/ErrorUtils.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/notify/IBroadcastUtils.h"
#include "host/notify/ListLazyNotificationData.h"
#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorFormulaList.h"
#include "src/engine/IZelcorFormula.h"

namespace {

// False when the item fails, which ends the pass (logged).
bool RemoveItem(IDataBase* db, const UIDRef& item) {
  InterfacePtr<IZelcorFormula> formula(item, IID_IZELCORFORMULA);
  ZELCOR_CHECK_NIL(formula, false);
  // The references are read from the formula, so the registrations go before the object.
  formula->UpdateDependencies(0);
  // The last use of the object ends here, so this reference does not outlive the deletion below.
  formula.reset();

  InterfacePtr<ICommand> deleteCmd(CmdUtils::CreateCommand(kDeleteUIDCmdBoss));
  ZELCOR_CHECK_NIL(deleteCmd, false);
  deleteCmd->SetItemList(UIDList(item));
  if (CmdUtils::ProcessCommand(deleteCmd) != kSuccess) {
    ZELCOR_LOG_FAILED("deleteCmd");
    return false;
  }
  // The list sits on the root object and is told only the UID, so the entry can go after the
  // formula object has been deleted. A failed delete returns earlier and leaves the entry.
  InterfacePtr<IZelcorFormulaList> formulaList(db, db->GetRootUID(), IID_IZELCORFORMULALIST);
  ZELCOR_CHECK_NIL(formulaList, false);
  formulaList->RemoveFormula(item.GetUID());
  return true;
}

}  // namespace

PMString* ZelcorRemoveFormulaCmd::CreateName() { return new PMString("zq14f6kZelcorRemoveFormulaCmdKey"); }

void ZelcorRemoveFormulaCmd::Do() {
  const UIDList* items = GetItemList();
  if (items == nullptr || !(items->Length() > 0)) {
    ZELCOR_LOG_FALSE("GetItemList() && GetItemList()->Length() > 0");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  IDataBase* db = items->GetDataBase();
  if (db == nullptr) {
    ZELCOR_LOG_NIL("db");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  for (int32 i = 0; i < GetItemList()->Length(); ++i) {
    if (!RemoveItem(db, GetItemList()->GetRef(i))) break;
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

void ZelcorRemoveFormulaCmd::DoNotify() {
  const UIDList* items = GetItemList();
  if (items == nullptr || items->Length() == 0) return;
  InterfacePtr<IBroadcastUtils> broadcast(static_cast<IBroadcastUtils*>(UtilsBoss::QueryUtils(IID_IBROADCASTUTILS)));
  ZELCOR_CHECK_NIL(broadcast, );
  // Nothing is built for a document that nobody watches.
  if (!broadcast->HasListeners(items->GetDataBase(), IID_IZELCORFORMULALIST)) return;
  // One notification carries the whole item list: three items give one broadcast with three UIDs.
  auto* deleted = new ListLazyNotificationData<UID>();
  for (int32 i = 0; i < items->Length(); ++i) deleted->ItemDeleted(items->At(i));
  broadcast->BroadcastModelChange(items->GetDataBase(), ::GetClass(this), IID_IZELCORFORMULALIST, this, deleted);
}
