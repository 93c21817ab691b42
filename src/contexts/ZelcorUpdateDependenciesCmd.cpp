/*
 * Walks the formulas that the document's list holds for one context and has each register or
 * remove its dependencies. The item, its database, the context, the list and the flag are all
 * checked before the first formula is touched, so a failure code set here means that no formula
 * was updated.
 */
#include "src/contexts/ZelcorUpdateDependenciesCmd.h"

#include "host/commands/ErrorUtils.h"
#include "host/db/IDataBase.h"
#include "host/db/UIDList.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorFormulaList.h"
#include "src/engine/IZelcorFormula.h"

namespace {
void Fail() { ErrorUtils::PMSetGlobalErrorCode(kFailure); }
}  // namespace

void ZelcorUpdateDependenciesCmd::Do() {
  const UIDList* items = GetItemList();
  if (items == nullptr) {
    ZELCOR_LOG_NIL("GetItemList()");
    return Fail();
  }
  if (items->Length() != 1) {
    ZELCOR_LOG_FALSE("GetItemList()->Length() == 1");
    return Fail();
  }
  IDataBase* db = items->GetDataBase();
  if (db == nullptr) {
    ZELCOR_LOG_NIL("db");
    return Fail();
  }
  const UIDRef contextUID = items->GetRef(0);
  // The list is asked by bare UID below, so a context that is not in the database has to be caught
  // here.
  if (!contextUID.ExistsInDB()) {
    ZELCOR_LOG_FALSE("contextUID.IsValid()");
    return Fail();
  }
  // The item only selects formulas; the list itself is on the root object of the same database.
  InterfacePtr<IZelcorFormulaList> formulaList(db, db->GetRootUID(), IID_IZELCORFORMULALIST);
  if (formulaList == nullptr) {
    ZELCOR_LOG_NIL("formulaList");
    return Fail();
  }
  InterfacePtr<IBoolData> boolData(this, IID_IBOOLDATA);
  if (boolData == nullptr) {
    ZELCOR_LOG_NIL("boolData");
    return Fail();
  }
  // The count is read again each time: registration never changes the list, but a caller may.
  for (int32 i = 0; i < formulaList->GetContextFormulaCount(contextUID.GetUID()); ++i) {
    InterfacePtr<IZelcorFormula> formula(formulaList->QueryContextNthFormula(contextUID.GetUID(), i));
    if (formula == nullptr) {
      ZELCOR_LOG_NIL("formula");
      break;
    }
    // The flag becomes a number: true is passed as 1 and false as 0.
    formula->UpdateDependencies(boolData->Get() ? 1 : 0);
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

PMString* ZelcorUpdateDependenciesCmd::CreateName() { return new PMString("zq14f6kZelcorUpdateDependenciesCmdKey"); }
