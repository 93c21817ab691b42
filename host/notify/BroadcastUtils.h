#pragma once

#include "host/db/UID.h"
#include "host/notify/IBroadcastUtils.h"
#include "host/object/CPMUnknown.h"

class Subject;

class BroadcastUtils : public CPMUnknown<IBroadcastUtils> {
 public:
  explicit BroadcastUtils(IPMUnknown* boss) : CPMUnknown<IBroadcastUtils>(boss) {}
  void BroadcastModelChange(IDataBase* db, const ClassID& theChange, const PMIID& protocol, void* changedBy,
                            LazyNotificationData* data) override;
  bool16 HasListeners(IDataBase* db, const PMIID& protocol) override;

 private:
  // HasListeners past the kept subject: finds the root's subject and keeps it.
  [[gnu::noinline]] bool16 AskRoot(IDataBase* db, const PMIID& protocol);
  // The host's subject of the root last asked about, kept until a subject goes (which its database's
  // going includes) or the classes change; it counts its observers per protocol as they attach.
  IDataBase* mDB = nullptr;
  UID mRoot = kInvalidUID;
  uint64 mEndings = 0;
  uint64 mClassGeneration = 0;
  Subject* mRootSubject = nullptr;
};
