/*
 * Finds a cell's context by asking the cell content on the same boss for its table, then querying
 * that table, afresh on each call.
 */
#include "src/contexts/ZelcorCellContextAccess.h"

#include "host/object/InterfacePtr.h"
#include "host/tables/ICellContent.h"
#include "host/tables/TableIDs.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContext.h"

IZelcorContext* ZelcorCellContextAccess::QueryContext() {
  const UIDRef table = GetContextRef();
  // A boss without cell content gives an empty reference, which ends here as nil.
  if (table.GetDataBase() == nullptr) return nullptr;
  return InterfacePtr<IZelcorContext>(table, IID_IZELCORCONTEXT).forget();
}

UIDRef ZelcorCellContextAccess::GetContextRef() {
  InterfacePtr<ICellContent> cellContent(this, IID_ICELLCONTENT);
  ZELCOR_CHECK_NIL(cellContent, UIDRef());
  return cellContent->GetTableRef();
}
