#pragma once

#include <vector>

#include "host/notify/ISubject.h"
#include "host/object/CPMUnknown.h"

// The host's subject: observers by (observer, protocol, observer IID), each with its attachment kinds.
class Subject final : public CPMUnknown<ISubject> {
 public:
  explicit Subject(IPMUnknown* boss) : CPMUnknown<ISubject>(boss) {}
  ~Subject() override;

  void AttachObserver(AttachmentType type, IObserver* observer, const PMIID& protocol,
                      const PMIID& observerIID) override;
  void DetachObserver(AttachmentType type, IObserver* observer, const PMIID& protocol,
                      const PMIID& observerIID) override;
  bool16 IsAttached(AttachmentType type, IObserver* observer, const PMIID& protocol, const PMIID& observerIID) override;
  using ISubject::AttachObserver;
  using ISubject::DetachObserver;
  using ISubject::IsAttached;
  int32 CountObservers(const PMIID& protocol) const override {
    for (const ProtocolCount& entry : mProtocols) {
      if (entry.protocol == protocol) return entry.count;
    }
    return 0;
  }

  // Grows whenever a subject goes, so that a pointer to a subject can be kept until then.
  static uint64 GetEndings() { return sEndings; }

  void Change(const ClassID& theChange, const PMIID& protocol, void* changedBy) override;
  void ModelChange(const ClassID& theChange, const PMIID& protocol, void* changedBy,
                   LazyNotificationData* data) override;

 private:
  struct Attachment {
    IObserver* observer;
    PMIID protocol;
    PMIID observerIID;
    int kinds;      // AttachmentType bits
    bool counted;   // the observer lives on another boss, which the subject keeps alive
    uint64 serial;  // tells a later attachment from an earlier one of the same key
  };
  // The attachments of one protocol, so that a subject knows who listens without walking its attachments.
  struct ProtocolCount {
    PMIID protocol;
    int32 count;
  };
  Attachment* Find(IObserver* observer, const PMIID& protocol, const PMIID& observerIID);
  void Count(const PMIID& protocol, int32 delta);
  void Deliver(const ClassID& theChange, const PMIID& protocol, void* changedBy, const LazyNotificationData* data,
               bool lazyToo);

  std::vector<Attachment> mAttachments;  // in the order of their serials
  std::vector<ProtocolCount> mProtocols;
  uint64 mNextSerial = 1;
  uint64 mEdits = 0;  // grows with every change of mAttachments, so that a delivery sees when it changed
  int32 mDeliveryDepth = 0;
  static uint64 sEndings;
};
