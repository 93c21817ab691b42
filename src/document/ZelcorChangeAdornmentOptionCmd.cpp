/*
 * Copies one integer from the command's own data to its first item. Failure is set at the outset,
 * so each early return leaves it standing, and only the line after the copy turns it into success.
 */
#include "src/document/ZelcorChangeAdornmentOptionCmd.h"

#include "host/commands/ErrorUtils.h"
#include "host/db/UIDList.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"

PMString* ZelcorChangeAdornmentOptionCmd::CreateName() { return new PMString("zq14f6kZelcorLabelOptionsCmdKey"); }

void ZelcorChangeAdornmentOptionCmd::Do() {
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
  const UIDList* itemList = GetItemList();
  if (itemList == nullptr) {
    ZELCOR_LOG_NIL("itemList");
    return;
  }
  if (itemList->Length() < 1) {
    ZELCOR_LOG_FALSE("itemList->Length() >= 1");
    return;
  }
  // The same interface ID is queried twice: here on the command for the new value, below on the
  // item for the place to store it.
  InterfacePtr<IIntData> labelOptionsData(this, IID_IZELCORLABELOPTIONS);
  if (!labelOptionsData) {
    ZELCOR_LOG_NIL("labelOptionsData");
    return;
  }
  // Only the first item is changed; callers pass the one workspace they mean.
  InterfacePtr<IIntData> labelOptions(itemList->GetRef(0), IID_IZELCORLABELOPTIONS);
  if (!labelOptions) {
    ZELCOR_LOG_NIL("labelOptions");
    return;
  }
  labelOptions->Set(labelOptionsData->Get());
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}
