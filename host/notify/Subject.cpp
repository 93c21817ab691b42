#include "host/notify/Subject.h"

#include <algorithm>
#include <memory>

#include "host/db/IPMPersist.h"
#include "host/notify/IObserver.h"
#include "host/notify/LazyNotificationData.h"
#include "host/object/HostClassIDs.h"

namespace {
// Observers that broadcast from their Update could recurse without end; deeper than this is dropped.
constexpr int32 kMaxDeliveryDepth = 64;

const IPMUnknown* BossOf(const IPMUnknown* face) {
  IPMUnknown* persist = face->QueryInterface(IID_IPMPERSIST);
  if (persist != nullptr) persist->Release();
  return persist;
}
}  // namespace

uint64 Subject::sEndings = 0;

Subject::~Subject() {
  ++sEndings;
  std::vector<Attachment> attachments;
  attachments.swap(mAttachments);
  mProtocols.clear();
  for (const Attachment& attachment : attachments) {
    if (attachment.counted) attachment.observer->Release();
  }
}

void Subject::Count(const PMIID& protocol, int32 delta) {
  for (auto it = mProtocols.begin(); it != mProtocols.end(); ++it) {
    if (it->protocol != protocol) continue;
    it->count += delta;
    if (it->count == 0) mProtocols.erase(it);
    return;
  }
  mProtocols.push_back(ProtocolCount{protocol, delta});
}

Subject::Attachment* Subject::Find(IObserver* observer, const PMIID& protocol, const PMIID& observerIID) {
  for (Attachment& attachment : mAttachments) {
    if (attachment.observer == observer && attachment.protocol == protocol && attachment.observerIID == observerIID) {
      return &attachment;
    }
  }
  return nullptr;
}

void Subject::AttachObserver(AttachmentType type, IObserver* observer, const PMIID& protocol,
                             const PMIID& observerIID) {
  if (observer == nullptr) return;
  ++mEdits;
  if (Attachment* found = Find(observer, protocol, observerIID)) {
    found->kinds |= type;
    return;
  }
  // An observer on the subject's own boss is not counted: that would keep the boss alive by itself.
  const bool counted = BossOf(observer) != BossOf(this);
  if (counted) observer->AddRef();
  mAttachments.push_back(Attachment{observer, protocol, observerIID, type, counted, mNextSerial++});
  Count(protocol, 1);
}

void Subject::DetachObserver(AttachmentType type, IObserver* observer, const PMIID& protocol,
                             const PMIID& observerIID) {
  for (auto it = mAttachments.begin(); it != mAttachments.end(); ++it) {
    if (it->observer != observer || it->protocol != protocol || it->observerIID != observerIID) continue;
    ++mEdits;
    it->kinds &= ~static_cast<int>(type);
    if (it->kinds != 0) return;
    const bool counted = it->counted;
    mAttachments.erase(it);
    Count(protocol, -1);
    if (counted) observer->Release();
    return;
  }
}

bool16 Subject::IsAttached(AttachmentType type, IObserver* observer, const PMIID& protocol, const PMIID& observerIID) {
  const Attachment* found = Find(observer, protocol, observerIID);
  return found != nullptr && (found->kinds & type) == type ? kTrue : kFalse;
}

void Subject::Change(const ClassID& theChange, const PMIID& protocol, void* changedBy) {
  Deliver(theChange, protocol, changedBy, nullptr, false);
}

void Subject::ModelChange(const ClassID& theChange, const PMIID& protocol, void* changedBy,
                          LazyNotificationData* data) {
  std::unique_ptr<LazyNotificationData> owned(data);
  Deliver(theChange, protocol, changedBy, owned.get(), true);
}

void Subject::Deliver(const ClassID& theChange, const PMIID& protocol, void* changedBy,
                      const LazyNotificationData* data, bool lazyToo) {
  if (mDeliveryDepth >= kMaxDeliveryDepth || CountObservers(protocol) == 0) return;
  // Observers may attach and detach while they are told. Those attached now are told in their order:
  // attachments keep the order of their serials, so a later one is told next by its serial, one attached
  // meanwhile has a serial from `end` on, and one detached meanwhile is no longer there. The subject's
  // boss and each observer stay alive during their call.
  const uint64 end = mNextSerial;
  uint64 edits = mEdits;
  uint64 toldSerial = 0;
  size_t next = 0;
  AddRef();
  ++mDeliveryDepth;
  for (;;) {
    if (mEdits != edits) {
      edits = mEdits;
      next = std::upper_bound(mAttachments.begin(), mAttachments.end(), toldSerial,
                              [](uint64 serial, const Attachment& attachment) { return serial < attachment.serial; }) -
             mAttachments.begin();
    }
    while (next < mAttachments.size() && mAttachments[next].protocol != protocol) ++next;
    if (next == mAttachments.size() || mAttachments[next].serial >= end) break;
    const Attachment& attachment = mAttachments[next++];
    IObserver* observer = attachment.observer;
    const int kinds = attachment.kinds;
    toldSerial = attachment.serial;
    observer->AddRef();
    if (observer->IsEnabled()) {
      if (kinds & kRegularAttachment) observer->Update(theChange, this, protocol, changedBy);
      if (lazyToo && (kinds & kLazyAttachment)) observer->LazyUpdate(this, protocol, data);
    }
    observer->Release();
  }
  --mDeliveryDepth;
  Release();
}
