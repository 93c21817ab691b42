/*
 * Tells which context a formula under validation belongs to: the table whose cell holds the
 * validator's text index, or the document root when the index is in no cell. The context queries
 * other than the plain database one go through FindTable, which separates a failed lookup from a
 * successful one that met no table. Nothing is kept between calls, so each answer follows the
 * validator's current text model and index.
 */
#include "src/contexts/ZelcorFormulaValidatorContextAccess.h"

#include "host/object/InterfacePtr.h"
#include "host/tables/ICellContent.h"
#include "host/tables/TableIDs.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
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
  return FindTable(formulaValidator, table, validatorDB);
}

bool16 ZelcorFormulaValidatorContextAccess::FindTable(IZelcorFormulaValidator* formulaValidator, UIDRef* table,
                                                      IDataBase** validatorDB) {
  *validatorDB = formulaValidator->GetDataBase();
  // The database is already handed out at this point, so a caller still has it when the text model
  // is missing.
  InterfacePtr<ITextModel> textModel(formulaValidator->GetTextModelRef(), IID_ITEXTMODEL);
  ZELCOR_CHECK_NIL(textModel, kFalse);
  // The table whose cell's thread holds the index, as the table utilities tell it, with one thread lookup.
  *table = UIDRef::gNull;
  InterfacePtr<ITextStoryThread> thread(textModel->QueryStoryThread(formulaValidator->GetTextIndex()));
  InterfacePtr<ICellContent> cell(thread, IID_ICELLCONTENT);
  if (cell != nullptr) *table = cell->GetTableRef();
  // True means that the text model was reached, not that a table was found; outside cells the
  // table reference stays null and callers test its database.
  return kTrue;
}

UIDRef ZelcorFormulaValidatorContextAccess::GetContextRef() {
  InterfacePtr<IZelcorFormulaValidator> formulaValidator(this, IID_IZELCORFORMULAVALIDATOR);
  // Without a validator each half logs it, as asked for one by one.
  if (formulaValidator == nullptr) return UIDRef(GetContextDataBase(), GetContextUID());
  UIDRef table;
  IDataBase* validatorDB = nullptr;
  // A failed lookup gives an invalid UID rather than the root, so it cannot pass for a formula
  // outside tables.
  if (!FindTable(formulaValidator, &table, &validatorDB)) return UIDRef(validatorDB, kInvalidUID);
  return UIDRef(validatorDB, table.GetDataBase() != nullptr ? table.GetUID() : kRootUID);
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
  // The root stands in for a missing table, but its database may still be null, so that is tested
  // before the context is opened.
  const UIDRef ref = table.GetDataBase() != nullptr ? table : UIDRef(validatorDB, kRootUID);
  InterfacePtr<IZelcorContext> context;
  if (ref.GetDataBase() != nullptr) context = InterfacePtr<IZelcorContext>(ref, IID_IZELCORCONTEXT);
  ZELCOR_CHECK_NIL(context, nullptr);
  // Releases the pointer's hold without dropping the reference, which passes to the caller.
  return context.forget();
}
