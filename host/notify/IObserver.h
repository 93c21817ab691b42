#pragma once

#include "host/notify/NotifyIDs.h"
#include "host/object/IPMUnknown.h"

class ISubject;
class LazyNotificationData;

// Receives the changes of the subjects it is attached to, per protocol. A disabled observer receives
// nothing.
class IObserver : public IPMUnknown {
 public:
  // A regular notification: the change (as a rule the class of the command that made it), the subject,
  // the protocol it was attached for and the object that made the change (as a rule the command).
  virtual void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) = 0;
  // Attach to and detach from the subjects the observer watches.
  virtual void AutoAttach() = 0;
  virtual void AutoDetach() = 0;
  // The interface ID under which the observer is attached.
  virtual void SetAttachIID(const PMIID& attachIID) = 0;
  virtual PMIID GetAttachIID() const = 0;
  virtual void SetEnabled(bool16 enabled) = 0;
  virtual bool16 IsEnabled() const = 0;
  // A lazy notification: the model change's data (items added, deleted, changed), or nil. The data belongs
  // to the subject and lives only during the call.
  virtual void LazyUpdate(ISubject* theSubject, const PMIID& protocol, const LazyNotificationData* data) = 0;
};
