/*
 * Gives the inherited UpdateDependents the database of the cell's table, reached through the cell
 * content; nil ends that walk before it starts.
 */
#include "src/contexts/ZelcorCellDependencyList.h"

#include "host/object/InterfacePtr.h"
#include "host/tables/ICellContent.h"
#include "host/tables/TableIDs.h"
#include "src/common/ZelcorLog.h"

IDataBase* ZelcorCellDependencyList::QueryWorkDataBase() {
  InterfacePtr<ICellContent> cellContent(this, IID_ICELLCONTENT);
  ZELCOR_CHECK_NIL(cellContent, nullptr);
  IDataBase* db = cellContent->GetTableRef().GetDataBase();
  ZELCOR_CHECK_NIL(db, nullptr);
  return db;
}
