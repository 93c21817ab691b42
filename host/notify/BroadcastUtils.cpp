/*
 * Sends model changes to the subject on a database's root and tells callers beforehand whether one
 * would be heard. HasListeners answers from a raw pointer to the last root's subject, which holds
 * no reference. When a check on it fails, AskRoot looks the subject up again.
 */
#include "host/notify/BroadcastUtils.h"

#include <memory>

#include "host/db/IDataBase.h"
#include "host/notify/ISubject.h"
#include "host/notify/LazyNotificationData.h"
#include "host/notify/Subject.h"
#include "host/object/ClassRegistry.h"
#include "host/object/InterfacePtr.h"

void BroadcastUtils::BroadcastModelChange(IDataBase* db, const ClassID& theChange, const PMIID& protocol,
                                          void* changedBy, LazyNotificationData* data) {
  // Owns the data at once, so both early returns delete it; release() passes it on to ModelChange.
  std::unique_ptr<LazyNotificationData> owned(data);
  if (db == nullptr) return;
  InterfacePtr<ISubject> subject(db, db->GetRootUID(), IID_ISUBJECT);
  if (!subject) return;
  subject->ModelChange(theChange, protocol, changedBy, owned.release());
}

bool16 BroadcastUtils::HasListeners(IDataBase* db, const PMIID& protocol) {
  if (db == nullptr) return kFalse;
  // Compared before the pointer is used: the end of any subject, even an unrelated one, forces a
  // new lookup.
  if (mRootSubject != nullptr && mDB == db && mEndings == Subject::GetEndings() &&
      mClassGeneration == ClassRegistry::GetGeneration() && mRoot == db->GetRootUID()) {
    return mRootSubject->CountObservers(protocol) > 0 ? kTrue : kFalse;
  }
  return AskRoot(db, protocol);
}

bool16 BroadcastUtils::AskRoot(IDataBase* db, const PMIID& protocol) {
  const UID root = db->GetRootUID();
  const uint64 classGeneration = ClassRegistry::GetGeneration();
  mRootSubject = nullptr;
  InterfacePtr<ISubject> subject(db, root, IID_ISUBJECT);
  const bool16 listens = subject && subject->CountObservers(protocol) > 0 ? kTrue : kFalse;
  auto* found = dynamic_cast<Subject*>(subject.get());
  // Read before the reset: if that drops the last reference, ~Subject moves the count, say from 7
  // to 8, and the pointer is not kept.
  const uint64 endings = Subject::GetEndings();
  subject.reset();
  // Kept only while it lives on after being let go.
  if (found != nullptr && Subject::GetEndings() == endings) {
    mDB = db;
    mRoot = root;
    mEndings = endings;
    mClassGeneration = classGeneration;
    mRootSubject = found;
  }
  return listens;
}
