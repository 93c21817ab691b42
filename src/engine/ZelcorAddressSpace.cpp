/*
 * Tells how many rows and columns the table around a cell has. Both methods go from the cell
 * content through its table reference to the table model, anew on each call, so no size is kept
 * that a table change could outdate.
 */
#include "src/engine/ZelcorAddressSpace.h"

#include "host/object/InterfacePtr.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableIDs.h"
#include "src/common/ZelcorLog.h"

namespace {

InterfacePtr<ITableModel> QueryOwningTable(IPMUnknown* boss) {
  InterfacePtr<ICellContent> cellContent(boss, IID_ICELLCONTENT);
  if (cellContent == nullptr) {
    ZELCOR_LOG_NIL("cellContent");
    return InterfacePtr<ITableModel>();
  }
  const UIDRef tableRef = cellContent->GetTableRef();
  InterfacePtr<ITableModel> tableModel;
  // A reference without a database skips the lookup; the pointer stays nil, is logged, and becomes
  // 0 in the callers.
  if (tableRef.GetDataBase() != nullptr) tableModel = InterfacePtr<ITableModel>(tableRef, IID_ITABLEMODEL);
  if (tableModel == nullptr) ZELCOR_LOG_NIL("tableModel");
  return tableModel;
}

}  // namespace

int32 ZelcorAddressSpace::GetRowCount() {
  InterfacePtr<ITableModel> tableModel = QueryOwningTable(this);
  return tableModel != nullptr ? tableModel->GetTotalRows().count : 0;
}

int32 ZelcorAddressSpace::GetColCount() {
  InterfacePtr<ITableModel> tableModel = QueryOwningTable(this);
  return tableModel != nullptr ? tableModel->GetTotalCols().count : 0;
}
