#include "host/notify/BroadcastUtils.h"

#include <memory>

#include "host/db/IDataBase.h"
#include "host/notify/ISubject.h"
#include "host/notify/LazyNotificationData.h"
#include "host/object/InterfacePtr.h"

void BroadcastUtils::BroadcastModelChange(IDataBase* db, const ClassID& theChange, const PMIID& protocol,
                                          void* changedBy, LazyNotificationData* data) {
  std::unique_ptr<LazyNotificationData> owned(data);
  if (db == nullptr) return;
  InterfacePtr<ISubject> subject(db, db->GetRootUID(), IID_ISUBJECT);
  if (!subject) return;
  subject->ModelChange(theChange, protocol, changedBy, owned.release());
}

bool16 BroadcastUtils::HasListeners(IDataBase* db, const PMIID& protocol) {
  if (db == nullptr) return kFalse;
  InterfacePtr<ISubject> subject(db, db->GetRootUID(), IID_ISUBJECT);
  return subject && subject->CountObservers(protocol) > 0 ? kTrue : kFalse;
}
