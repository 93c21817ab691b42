/*
 * Deletes the listed objects in two passes: the items are all checked before the first deletion.
 * DoNotify reads the same list afterwards, so its record names the UIDs asked for and not the
 * objects they owned.
 */
#include "host/commands/DeleteUIDCmd.h"

#include "host/commands/CommandIDs.h"
#include "host/commands/ErrorUtils.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/notify/IBroadcastUtils.h"
#include "host/notify/ListLazyNotificationData.h"
#include "host/object/HostClassIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"

void DeleteUIDCmd::Do() {
  const UIDList* items = GetItemList();
  IDataBase* db = items != nullptr ? items->GetDataBase() : nullptr;
  if (db == nullptr) {
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  for (UID uid : items->GetUIDs()) {
    if (uid == kRootUID || !db->IsValidUID(uid)) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
  }
  // For items 5 and 7 where 5 owns 7, deleting 5 removes both, and 7 is skipped rather than taken
  // for a failure.
  for (UID uid : items->GetUIDs()) {
    // An item that an earlier one owned went with it.
    if (!db->IsValidUID(uid)) continue;
    if (!db->DeleteUID(uid)) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

void DeleteUIDCmd::DoNotify() {
  const UIDList* items = GetItemList();
  if (items == nullptr || items->IsEmpty()) return;
  InterfacePtr<IBroadcastUtils> broadcast(static_cast<IBroadcastUtils*>(UtilsBoss::QueryUtils(IID_IBROADCASTUTILS)));
  // The record is built only when someone listens for this change.
  if (!broadcast || !broadcast->HasListeners(items->GetDataBase(), IID_IPMPERSIST)) return;
  auto* record = new ListLazyNotificationData<UID>();
  for (UID uid : items->GetUIDs()) record->ItemDeleted(uid);
  broadcast->BroadcastModelChange(items->GetDataBase(), kDeleteUIDCmdBoss, IID_IPMPERSIST, this, record);
}
