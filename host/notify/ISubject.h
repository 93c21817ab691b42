#pragma once

#include "host/notify/NotifyIDs.h"
#include "host/object/IPMUnknown.h"

class IObserver;
class LazyNotificationData;

// Something others observe (a document, a story, a table, a workspace). Observers attach per protocol
// (an interface ID) and per kind: regular observers get Update, lazy ones LazyUpdate.
class ISubject : public IPMUnknown {
 public:
  enum AttachmentType { kLazyAttachment = 1, kRegularAttachment = 2, kBothAttachments = 3 };

  // Attaching twice is attaching once. An observer on another boss is kept alive while attached.
  virtual void AttachObserver(AttachmentType type, IObserver* observer, const PMIID& protocol,
                              const PMIID& observerIID) = 0;
  virtual void DetachObserver(AttachmentType type, IObserver* observer, const PMIID& protocol,
                              const PMIID& observerIID) = 0;
  virtual bool16 IsAttached(AttachmentType type, IObserver* observer, const PMIID& protocol,
                            const PMIID& observerIID) = 0;
  void AttachObserver(IObserver* observer, const PMIID& protocol, const PMIID& observerIID = IID_IOBSERVER) {
    AttachObserver(kRegularAttachment, observer, protocol, observerIID);
  }
  void DetachObserver(IObserver* observer, const PMIID& protocol, const PMIID& observerIID = IID_IOBSERVER) {
    DetachObserver(kRegularAttachment, observer, protocol, observerIID);
  }
  bool16 IsAttached(IObserver* observer, const PMIID& protocol, const PMIID& observerIID = IID_IOBSERVER) {
    return IsAttached(kRegularAttachment, observer, protocol, observerIID);
  }
  // The observers attached for the protocol, of any kind.
  virtual int32 CountObservers(const PMIID& protocol) const = 0;

  // Tells the regular observers of the protocol, in the order they attached.
  virtual void Change(const ClassID& theChange, const PMIID& protocol, void* changedBy = nullptr) = 0;
  // Tells the regular observers as Change does and the lazy ones the data, which the subject takes over
  // (it may be nil).
  virtual void ModelChange(const ClassID& theChange, const PMIID& protocol, void* changedBy,
                           LazyNotificationData* data) = 0;
};
