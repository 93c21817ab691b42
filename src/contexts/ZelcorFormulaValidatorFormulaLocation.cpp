#include "src/contexts/ZelcorFormulaValidatorFormulaLocation.h"

#include "host/object/InterfacePtr.h"
#include "host/tables/ICellContent.h"
#include "host/tables/TableIDs.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContextAccess.h"
#include "src/engine/IZelcorFormulaValidator.h"
#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorFormulaValidatorFormulaLocation::GetFormulaLocation() {
  InterfacePtr<IZelcorFormulaValidator> formulaValidator(this, IID_IZELCORFORMULAVALIDATOR);
  ZELCOR_CHECK_NIL(formulaValidator, nullptr);
  InterfacePtr<ITextModel> textModel(formulaValidator->GetTextModelRef(), IID_ITEXTMODEL);
  ZELCOR_CHECK_NIL(textModel, nullptr);
  // Outside table cells the text has no address, and no cycle test is made for it.
  InterfacePtr<ITextStoryThread> storyThread(textModel->QueryStoryThread(formulaValidator->GetTextIndex()));
  if (storyThread == nullptr) return nullptr;
  InterfacePtr<ICellContent> cellContent(storyThread, IID_ICELLCONTENT);
  if (cellContent == nullptr) return nullptr;

  InterfacePtr<IZelcorContextAccess> contextAccess(this, IID_IZELCORCONTEXTACCESS);
  ZELCOR_CHECK_NIL(contextAccess, nullptr);
  // The validator's context access finds the table of this same cell: its context is taken from the cell
  // found here instead of a second lookup of the position.
  const UIDRef table = cellContent->GetTableRef();
  const UIDRef context(formulaValidator->GetDataBase(), table.GetDataBase() != nullptr ? table.GetUID() : kRootUID);
  const GridAddress cell = cellContent->GetGridAddress();
  return new ZelcorAddressTerm(context, kFalse, cell.row, kFalse, cell.col + 1);
}

bool16 ZelcorFormulaValidatorFormulaLocation::GetFormulaLocationAndContext(ZelcorTerm** location, UIDRef* context,
                                                                           IDataBase** contextDataBase,
                                                                           IPMUnknown** cell) {
  // Whatever is missing is left to the two lookups one by one, which log it.
  InterfacePtr<IZelcorFormulaValidator> formulaValidator(this, IID_IZELCORFORMULAVALIDATOR);
  if (formulaValidator == nullptr) return kFalse;
  InterfacePtr<ITextModel> textModel(formulaValidator->GetTextModelRef(), IID_ITEXTMODEL);
  if (textModel == nullptr) return kFalse;
  InterfacePtr<IZelcorContextAccess> contextAccess(this, IID_IZELCORCONTEXTACCESS);
  if (contextAccess == nullptr) return kFalse;
  IDataBase* db = formulaValidator->GetDataBase();
  InterfacePtr<ITextStoryThread> storyThread(textModel->QueryStoryThread(formulaValidator->GetTextIndex()));
  InterfacePtr<ICellContent> cellContent(storyThread, IID_ICELLCONTENT);
  const UIDRef table = cellContent != nullptr ? cellContent->GetTableRef() : UIDRef::gNull;
  *context = UIDRef(db, table.GetDataBase() != nullptr ? table.GetUID() : kRootUID);
  *contextDataBase = db;
  *location = nullptr;
  if (cellContent != nullptr) {
    const GridAddress grid = cellContent->GetGridAddress();
    *location = new ZelcorAddressTerm(*context, kFalse, grid.row, kFalse, grid.col + 1);
  }
  // Text under validation is stored nowhere: no reader lists it.
  if (cell != nullptr) *cell = nullptr;
  return kTrue;
}
