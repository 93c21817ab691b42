#pragma once

#include <cassert>

#include "host/object/HostBoss.h"
#include "host/object/IPMUnknown.h"

// Records the state of an implementation of a stored boss before it changes; defined with the bosses.
void HostPreDirty(IPMUnknown* boss, const IPMUnknown* implementation, bool16 allowModification);

// The base of an implementation of interface I on a boss: identity and reference count are the boss's.
// The boss is the host boss that made the implementation; it is asked directly, without a call through
// the interface.
template <class I>
class CPMUnknown : public I {
 public:
  explicit CPMUnknown(IPMUnknown* boss) : mBoss(boss) { assert(boss == nullptr || boss->PeekBoss() == boss); }
  CPMUnknown(const CPMUnknown&) = delete;
  CPMUnknown& operator=(const CPMUnknown&) = delete;

  IPMUnknown* QueryInterface(PMIID interfaceID) const override { return Boss()->QueryInterface(interfaceID); }
  void AddRef() const override { Boss()->AddRef(); }
  void Release() const override { Boss()->Release(); }
  void PreDirty(ImplementationID = kInvalidImpl, bool16 allowModification = kTrue) override {
    HostPreDirty(mBoss, this, allowModification);
  }
  const IPMUnknown* PeekBoss() const override { return mBoss; }

 protected:
  IPMUnknown* mBoss;

 private:
  const HostBoss* Boss() const { return static_cast<const HostBoss*>(mBoss); }
};
