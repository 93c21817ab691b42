/*
 * Asks the host's table utilities for the primary text index of the table model on the same boss,
 * keeping nothing between calls; a missing interface or a negative index is logged and gives 0.
 */
#include "src/celltext/ZelcorTextIndexData.h"

#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"
#include "host/tables/ITableModel.h"
#include "host/tables/ITableUtils.h"
#include "host/tables/TableIDs.h"
#include "src/common/ZelcorLog.h"

int32 ZelcorTextIndexData::GetTextIndex() {
  InterfacePtr<ITableModel> tableModel(this, IID_ITABLEMODEL);
  ZELCOR_CHECK_NIL(tableModel, 0);
  InterfacePtr<ITableUtils> tableUtils(static_cast<ITableUtils*>(UtilsBoss::QueryUtils(IID_ITABLEUTILS)));
  ZELCOR_CHECK_NIL(tableUtils, 0);
  const TextIndex index = tableUtils->TableToPrimaryTextIndex(tableModel);
  ZELCOR_CHECK(index >= 0, 0);
  return index;
}
