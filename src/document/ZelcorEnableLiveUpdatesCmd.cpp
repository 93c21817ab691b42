/*
 * Writes the flag carried by the command into the live-updates setting of its single item and
 * reports the outcome through the global error code. The same flag picks the command's name, which
 * is empty when the flag's interface is missing.
 */
#include "src/document/ZelcorEnableLiveUpdatesCmd.h"

#include "host/commands/ErrorUtils.h"
#include "host/db/UIDList.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"

PMString* ZelcorEnableLiveUpdatesCmd::CreateName() {
  InterfacePtr<IBoolData> liveUpdatesData(this, IID_IBOOLDATA);
  if (!liveUpdatesData) {
    ZELCOR_LOG_NIL("liveUpdatesData");
    return new PMString();
  }
  return new PMString(liveUpdatesData->Get() ? "zq14f6kZelcorEnableLiveUpdatesCmdKey"
                                             : "zq14f6kZelcorDisableLiveUpdatesCmdKey");
}

void ZelcorEnableLiveUpdatesCmd::Do() {
  // Failure is set first, so each early return below reports it without further code; only
  // reaching the last line turns it into success.
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
  const UIDList* itemList = GetItemList();
  if (itemList == nullptr) {
    ZELCOR_LOG_NIL("itemList");
    return;
  }
  if (itemList->Length() != 1) {
    ZELCOR_LOG_FALSE("itemList->Length() == 1");
    return;
  }
  InterfacePtr<IBoolData> liveUpdatesData(this, IID_IBOOLDATA);
  if (!liveUpdatesData) {
    ZELCOR_LOG_NIL("liveUpdatesData");
    return;
  }
  InterfacePtr<IBoolData> liveUpdates(itemList->GetRef(0), IID_IZELCORLIVEUPDATES);
  if (!liveUpdates) {
    ZELCOR_LOG_NIL("liveUpdates");
    return;
  }
  liveUpdates->Set(liveUpdatesData->Get());
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}
