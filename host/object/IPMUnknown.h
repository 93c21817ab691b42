#pragma once

#include "host/object/HostIDs.h"

// The root of every interface. Interfaces of one boss share the boss's reference count.
class IPMUnknown {
 public:
  virtual ~IPMUnknown() = default;

  // A counted interface of the same boss, or nil when the boss lacks it.
  virtual IPMUnknown* QueryInterface(PMIID interfaceID) const = 0;
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;
  // Called before persistent data of this implementation changes: records its state for undo (once per
  // undo step) and marks the document modified. Nothing happens for objects outside a database.
  virtual void PreDirty(ImplementationID prop = kInvalidImpl, bool16 allowModification = kTrue) = 0;
  // The host boss the object belongs to (the boss itself for a boss), not counted; nil when the object
  // cannot tell, and then the host asks it for IID_IPMPERSIST.
  virtual const IPMUnknown* PeekBoss() const { return nullptr; }
};
