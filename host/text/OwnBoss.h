#pragma once

#include "host/db/IPMPersist.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"

// The boss an implementation is on, found once: the implementation lives as long as its boss. Answers
// the boss's database (nil once the boss was deleted) without asking for an interface each time.
class OwnBoss {
 public:
  const IPMPersist* Get(const IPMUnknown* implementation) const {
    if (mBoss == nullptr) {
      IPMUnknown* persist = implementation->QueryInterface(IID_IPMPERSIST);
      if (persist == nullptr) return nullptr;
      persist->Release();
      mBoss = static_cast<const IPMPersist*>(persist);
    }
    return mBoss;
  }
  IDataBase* GetDataBase(const IPMUnknown* implementation) const {
    const IPMPersist* boss = Get(implementation);
    return boss != nullptr ? boss->GetDataBase() : nullptr;
  }
  // Whether the boss is in a database, without a call: the host's persistent bosses are HostBosses.
  bool InDataBase(const IPMUnknown* implementation) const {
    const IPMPersist* boss = Get(implementation);
    return boss != nullptr && static_cast<const HostBoss*>(boss)->GetHostDataBase() != nullptr;
  }

 private:
  mutable const IPMPersist* mBoss = nullptr;
};
