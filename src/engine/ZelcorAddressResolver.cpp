#include "src/engine/ZelcorAddressResolver.h"

#include "host/object/InterfacePtr.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableIDs.h"
#include "src/common/ZelcorLog.h"
#include "src/engine/IZelcorContent.h"
#include "src/engine/ZelcorContent.h"
#include "src/engine/ZelcorTypes.h"

namespace {

IZelcorContent* ContentOf(ITableModel* tableModel, ZelcorAddressTerm* address) {
  // Rows count from 0 and columns from 1 in an address; the grid counts both from 0.
  const GridAddress cell(address->GetRow(), address->GetColumn() - 1);
  if (address->GetColumn() < 1 || !tableModel->IsValidGridAddress(cell)) return nullptr;
  // The table finds the cell that covers the address; its anchor is asked for only to tell a covered
  // cell without one from a content that could not be had.
  InterfacePtr<ICellContent> cellContent(tableModel->QueryCellContent(cell));
  if (cellContent == nullptr) {
    if (!tableModel->IsValidGridAddress(tableModel->GetCellAnchor(cell))) return nullptr;
    ZELCOR_LOG_NIL("cellContent");
    return nullptr;
  }
  InterfacePtr<IZelcorContent> content(cellContent, IID_IZELCORCONTENT);
  ZELCOR_CHECK_NIL(content, nullptr);
  return content.forget();
}

}  // namespace

IZelcorContent* ZelcorAddressResolver::QueryContent(ZelcorAddressTerm* address) {
  ZELCOR_CHECK_NIL(address, nullptr);
  InterfacePtr<ITableModel> tableModel(this, IID_ITABLEMODEL);
  if (tableModel == nullptr) return nullptr;
  return ContentOf(tableModel, address);
}

IZelcorContent* ZelcorAddressResolver::QueryContent(ZelcorAddressTerm* address, ZelcorCellReads* reads) {
  if (reads == nullptr) return QueryContent(address);
  ZELCOR_CHECK_NIL(address, nullptr);
  // The table model of the resolver read last is kept for the evaluation.
  ITableModel* tableModel = reads->TableOf(this);
  if (tableModel == nullptr) return nullptr;
  return ContentOf(tableModel, address);
}
