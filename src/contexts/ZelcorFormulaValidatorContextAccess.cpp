#include "src/contexts/ZelcorFormulaValidatorContextAccess.h"

#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"
#include "host/tables/ITableUtils.h"
#include "host/tables/TableIDs.h"
#include "host/text/ITextModel.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContext.h"
#include "src/engine/IZelcorFormulaValidator.h"

IDataBase* ZelcorFormulaValidatorContextAccess::GetContextDataBase() {
  InterfacePtr<IZelcorFormulaValidator> formulaValidator(this, IID_IZELCORFORMULAVALIDATOR);
  ZELCOR_CHECK_NIL(formulaValidator, nullptr);
  return formulaValidator->GetDataBase();
}

bool16 ZelcorFormulaValidatorContextAccess::FindTable(UIDRef* table, IDataBase** validatorDB) {
  InterfacePtr<IZelcorFormulaValidator> formulaValidator(this, IID_IZELCORFORMULAVALIDATOR);
  ZELCOR_CHECK_NIL(formulaValidator, kFalse);
  *validatorDB = formulaValidator->GetDataBase();
  InterfacePtr<ITextModel> textModel(formulaValidator->GetTextModelRef(), IID_ITEXTMODEL);
  ZELCOR_CHECK_NIL(textModel, kFalse);
  const TextIndex index = formulaValidator->GetTextIndex();
  InterfacePtr<ITableUtils> tableUtils(static_cast<ITableUtils*>(UtilsBoss::QueryUtils(IID_ITABLEUTILS)));
  *table = UIDRef::gNull;
  if (tableUtils != nullptr && tableUtils->InsideTable(textModel, index)) {
    *table = tableUtils->GetTableModelRef(textModel, index);
  }
  return kTrue;
}

UID ZelcorFormulaValidatorContextAccess::GetContextUID() {
  UIDRef table;
  IDataBase* validatorDB = nullptr;
  if (!FindTable(&table, &validatorDB)) return kInvalidUID;
  return table.GetDataBase() != nullptr ? table.GetUID() : kRootUID;
}

IZelcorContext* ZelcorFormulaValidatorContextAccess::QueryContext() {
  UIDRef table;
  IDataBase* validatorDB = nullptr;
  if (!FindTable(&table, &validatorDB)) return nullptr;
  const UIDRef ref = table.GetDataBase() != nullptr ? table : UIDRef(validatorDB, kRootUID);
  InterfacePtr<IZelcorContext> context;
  if (ref.GetDataBase() != nullptr) context = InterfacePtr<IZelcorContext>(ref, IID_IZELCORCONTEXT);
  ZELCOR_CHECK_NIL(context, nullptr);
  return context.forget();
}
