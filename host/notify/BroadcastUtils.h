#pragma once

#include "host/notify/IBroadcastUtils.h"
#include "host/object/CPMUnknown.h"

class BroadcastUtils : public CPMUnknown<IBroadcastUtils> {
 public:
  explicit BroadcastUtils(IPMUnknown* boss) : CPMUnknown<IBroadcastUtils>(boss) {}
  void BroadcastModelChange(IDataBase* db, const ClassID& theChange, const PMIID& protocol, void* changedBy,
                            LazyNotificationData* data) override;
  bool16 HasListeners(IDataBase* db, const PMIID& protocol) override;
};
