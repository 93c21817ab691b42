#pragma once

#include "host/object/IPMUnknown.h"

// Records the state of an implementation of a stored boss before it changes; defined with the bosses.
void HostPreDirty(IPMUnknown* boss, const IPMUnknown* implementation, bool16 allowModification);

// The base of an implementation of interface I on a boss: identity and reference count are the boss's.
template <class I>
class CPMUnknown : public I {
 public:
  explicit CPMUnknown(IPMUnknown* boss) : mBoss(boss) {}
  CPMUnknown(const CPMUnknown&) = delete;
  CPMUnknown& operator=(const CPMUnknown&) = delete;

  IPMUnknown* QueryInterface(PMIID interfaceID) const override { return mBoss->QueryInterface(interfaceID); }
  void AddRef() const override { mBoss->AddRef(); }
  void Release() const override { mBoss->Release(); }
  void PreDirty(ImplementationID = kInvalidImpl, bool16 allowModification = kTrue) override {
    HostPreDirty(mBoss, this, allowModification);
  }
  const IPMUnknown* PeekBoss() const override { return mBoss != nullptr ? mBoss->PeekBoss() : nullptr; }

 protected:
  IPMUnknown* mBoss;
};
