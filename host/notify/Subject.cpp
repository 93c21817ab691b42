#include "host/notify/Subject.h"

#include <memory>
#include <new>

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

Subject::~Subject() {
  std::vector<Attachment> attachments;
  attachments.swap(mAttachments);
  for (const Attachment& attachment : attachments) {
    if (attachment.counted) attachment.observer->Release();
  }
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
    if (counted) observer->Release();
    return;
  }
}

bool16 Subject::IsAttached(AttachmentType type, IObserver* observer, const PMIID& protocol, const PMIID& observerIID) {
  const Attachment* found = Find(observer, protocol, observerIID);
  return found != nullptr && (found->kinds & type) == type ? kTrue : kFalse;
}

int32 Subject::CountObservers(const PMIID& protocol) const {
  int32 count = 0;
  for (const Attachment& attachment : mAttachments) {
    if (attachment.protocol == protocol) ++count;
  }
  return count;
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
  if (mAttachments.empty() || mDeliveryDepth >= kMaxDeliveryDepth) return;
  // Observers may attach and detach while they are told: note who listens now, and skip anyone detached
  // meanwhile. The subject's boss and each observer stay alive during their call.
  struct Listener {
    IObserver* observer;
    PMIID observerIID;
    uint64 serial;
    int kinds;
  };
  alignas(Listener) unsigned char localMemory[8 * sizeof(Listener)];
  auto* local = reinterpret_cast<Listener*>(localMemory);
  std::vector<Listener> more;
  Listener* listeners = local;
  size_t count = 0;
  for (const Attachment& attachment : mAttachments) {
    if (attachment.protocol != protocol) continue;
    if (count == 8 && listeners == local) {
      more.assign(local, local + count);
      listeners = nullptr;
    }
    if (listeners == local) {
      new (local + count) Listener{attachment.observer, attachment.observerIID, attachment.serial, attachment.kinds};
    } else {
      more.push_back(Listener{attachment.observer, attachment.observerIID, attachment.serial, attachment.kinds});
    }
    ++count;
  }
  if (count == 0) return;
  if (listeners != local) listeners = more.data();
  const uint64 edits = mEdits;
  AddRef();
  ++mDeliveryDepth;
  for (size_t i = 0; i < count; ++i) {
    const Listener entry = listeners[i];
    int kinds = entry.kinds;
    if (mEdits != edits) {
      // Observers told before changed the attachments: go by the current ones.
      const Attachment* current = Find(entry.observer, protocol, entry.observerIID);
      if (current == nullptr || current->serial != entry.serial) continue;
      kinds = current->kinds;
    }
    IObserver* observer = entry.observer;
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
