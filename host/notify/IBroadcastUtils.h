#pragma once

#include "host/notify/NotifyIDs.h"
#include "host/object/IPMUnknown.h"

class IDataBase;
class LazyNotificationData;

// The model-change broadcast utility, on the utilities boss (UtilsBoss::QueryUtils(IID_IBROADCASTUTILS)).
class IBroadcastUtils : public IPMUnknown {
 public:
  // Broadcasts a model change to the subject of the database's root (the document): its regular
  // observers of the protocol get Update with the change and changedBy, its lazy ones the data. The
  // utility takes the data over, also when there is no database or subject to tell. Commands call this
  // from DoNotify, never from Do.
  virtual void BroadcastModelChange(IDataBase* db, const ClassID& theChange, const PMIID& protocol, void* changedBy,
                                    LazyNotificationData* data) = 0;
  // Whether a model change of the protocol in the database reaches anyone, so that a caller can skip
  // making its data. A utility that cannot tell answers kTrue.
  virtual bool16 HasListeners(IDataBase* /*db*/, const PMIID& /*protocol*/) { return kTrue; }
};
