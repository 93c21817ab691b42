/*
 * Stores the command's flag as the show-formulas setting of one workspace, then processes a second
 * command over the formulas of that item's database so that their text follows the setting.
 * Success is reported only once both steps are through.
 */
#include "src/document/ZelcorShowFormulasCmd.h"

#include "host/commands/CmdUtils.h"
#include "host/commands/ErrorUtils.h"
#include "host/db/UIDList.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorFormulaList.h"

PMString* ZelcorShowFormulasCmd::CreateName() {
  InterfacePtr<IBoolData> showFormulasData(this, IID_IBOOLDATA);
  if (!showFormulasData) {
    ZELCOR_LOG_NIL("showFormulasData");
    return new PMString();
  }
  return new PMString(showFormulasData->Get() ? "zq14f6kZelcorShowFormulasCmdKey" : "zq14f6kZelcorHideFormulasCmdKey");
}

void ZelcorShowFormulasCmd::Do() {
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
  const UIDList* itemList = GetItemList();
  if (itemList == nullptr) {
    ZELCOR_LOG_NIL("itemList");
    return;
  }
  if (itemList->Length() != 1) {
    ZELCOR_LOG_FALSE("itemList->Length() == 1");
    return;
  }
  InterfacePtr<IBoolData> showFormulasData(this, IID_IBOOLDATA);
  if (!showFormulasData) {
    ZELCOR_LOG_NIL("showFormulasData");
    return;
  }
  InterfacePtr<IBoolData> showFormulas(itemList->GetRef(0), IID_IZELCORSHOWFORMULAS);
  if (!showFormulas) {
    ZELCOR_LOG_NIL("showFormulas");
    return;
  }
  // The setting is stored before the evaluation below, which would otherwise run with the old
  // value still in force.
  showFormulas->Set(showFormulasData->Get());

  // The application workspace's database has no formulas; a document's are all written anew. The
  // evaluation is not forced, so spans that already show the right text stay untouched.
  const UIDRef item = itemList->GetRef(0);
  // The list is looked up at the root of the item's database, not on the workspace, so one item
  // reaches the whole document's formulas. A nil list or a count of 0 skips the evaluation and
  // still ends in success.
  InterfacePtr<IZelcorFormulaList> formulaList(item.GetDataBase(), kRootUID, IID_IZELCORFORMULALIST);
  if (formulaList && formulaList->GetFormulaCount() > 0) {
    InterfacePtr<ICommand> evaluateFormulaCmd(CmdUtils::CreateCommand(kZelcorEvaluateFormulaCmdBoss));
    if (!evaluateFormulaCmd) {
      ZELCOR_LOG_NIL("evaluateFormulaCmd");
      return;
    }
    evaluateFormulaCmd->SetItemList(formulaList->GetFormulaList());
    if (CmdUtils::ProcessCommand(evaluateFormulaCmd) != kSuccess) {
      ZELCOR_LOG_NOT_SUCCESS("CmdUtils::ProcessCommand(evaluateFormulaCmd)");
      // Processing another command may have changed the global code since this method began, so
      // failure is set again.
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}
