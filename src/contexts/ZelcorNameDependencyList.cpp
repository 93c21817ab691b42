/*
 * Binds the shared dependency list to a named formula's own database and UID, which the two
 * overrides hand to the base class.
 */
#include "src/contexts/ZelcorNameDependencyList.h"

#include "host/db/IPMPersist.h"
#include "src/common/ZelcorLog.h"

ZelcorNameDependencyList::ZelcorNameDependencyList(IPMUnknown* boss)
    : ZelcorDependencyList(boss, ::GetDataBase(boss)) {}

IDataBase* ZelcorNameDependencyList::QueryWorkDataBase() {
  IDataBase* db = ::GetDataBase(this);
  ZELCOR_CHECK_NIL(db, nullptr);
  return db;
}

UID ZelcorNameDependencyList::GetOwnNameUID() { return ::GetUID(this); }
