/*
 * Creates the requested number of objects one by one and publishes them as the item list once they
 * all exist. DoNotify announces whatever that list holds, so the failure paths replace it with an
 * empty one.
 */
#include "host/commands/NewUIDCmd.h"

#include "host/commands/CommandIDs.h"
#include "host/commands/ErrorUtils.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/notify/IBroadcastUtils.h"
#include "host/notify/ListLazyNotificationData.h"
#include "host/object/HostClassIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"

namespace {
// Bounds a damaged count; nobody makes this many objects with one command.
constexpr int32 kMaxNewObjects = 1 << 20;
}  // namespace

// The command data is asked first, because the item list that the base class can fall back on is
// filled by Do, when the transaction's database must be known already.
IDataBase* NewUIDCmd::GetTargetDataBase() const {
  InterfacePtr<INewUIDCmdData> data(this, IID_INEWUIDCMDDATA);
  if (data && data->GetDataBase() != nullptr) return data->GetDataBase();
  return Command::GetTargetDataBase();
}

void NewUIDCmd::Do() {
  InterfacePtr<INewUIDCmdData> data(this, IID_INEWUIDCMDDATA);
  IDataBase* db = data ? data->GetDataBase() : nullptr;
  // Counts from 1 to 1048576 pass. The null test has to come first: a missing data interface also
  // leaves db null, and data is not touched then.
  if (db == nullptr || data->GetCount() < 1 || data->GetCount() > kMaxNewObjects) {
    SetItemList(UIDList(db));
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  UIDList created(db);
  for (int32 i = 0; i < data->GetCount(); ++i) {
    const UID uid = db->NewUID(data->GetNewClass());
    if (uid == kInvalidUID) {
      // The objects made so far go with the rollback.
      SetItemList(UIDList(db));
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    created.Append(uid);
  }
  SetItemList(created);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

void NewUIDCmd::DoNotify() {
  const UIDList* items = GetItemList();
  if (items == nullptr || items->IsEmpty()) return;
  InterfacePtr<IBroadcastUtils> broadcast(static_cast<IBroadcastUtils*>(UtilsBoss::QueryUtils(IID_IBROADCASTUTILS)));
  // Without a listener no record is built.
  if (!broadcast || !broadcast->HasListeners(items->GetDataBase(), IID_IPMPERSIST)) return;
  auto* record = new ListLazyNotificationData<UID>();
  for (UID uid : items->GetUIDs()) record->ItemAdded(uid);
  broadcast->BroadcastModelChange(items->GetDataBase(), kNewUIDCmdBoss, IID_IPMPERSIST, this, record);
}
