/*
 * Sorts the formula list carried by its single item, then broadcasts a model change for that list.
 * Do sets the global error code on each path: failure, before anything is sorted, when the item or
 * its list is missing, and success once Sort has returned. DoNotify shares no state with Do and so
 * checks the item list again itself.
 */
#include "src/contexts/ZelcorSortFormulaListCmd.h"

#include "host/commands/ErrorUtils.h"
#include "host/db/IDataBase.h"
#include "host/db/UIDList.h"
#include "host/notify/IBroadcastUtils.h"
#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorFormulaList.h"

ZelcorSortFormulaListCmd::ZelcorSortFormulaListCmd(IPMUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

void ZelcorSortFormulaListCmd::Do() {
  const UIDList* items = GetItemList();
  if (items == nullptr) {
    ZELCOR_LOG_NIL("GetItemList()");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  if (items->Length() != 1) {
    ZELCOR_LOG_FALSE("GetItemList()->Length() == 1");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  InterfacePtr<IZelcorFormulaList> formulaList;
  // Without a database there is no object to query; the pointer then stays null and the check
  // below reports it.
  if (items->GetDataBase() != nullptr)
    formulaList = InterfacePtr<IZelcorFormulaList>(items->GetRef(0), IID_IZELCORFORMULALIST);
  if (formulaList == nullptr) {
    ZELCOR_LOG_NIL("formulaList");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  formulaList->Sort();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

void ZelcorSortFormulaListCmd::DoNotify() {
  const UIDList* items = GetItemList();
  if (items == nullptr) {
    ZELCOR_LOG_NIL("GetItemList()");
    return;
  }
  // Only the database of the items is needed here, so any non-empty list will do, whereas Do
  // insists on exactly one item.
  if (items->Length() <= 0) {
    ZELCOR_LOG_FALSE("GetItemList()->Length() > 0");
    return;
  }
  InterfacePtr<IBroadcastUtils> broadcastUtils(
      static_cast<IBroadcastUtils*>(UtilsBoss::QueryUtils(IID_IBROADCASTUTILS)));
  ZELCOR_CHECK_NIL(broadcastUtils, );
  broadcastUtils->BroadcastModelChange(items->GetDataBase(), kZelcorSortFormulaListCmdBoss, IID_IZELCORFORMULALIST,
                                       this, nullptr);
}
