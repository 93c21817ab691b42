/*
 * Takes the context's UID from the UID data on the same boss and resolves it in the boss's own
 * database, which is fetched once at construction.
 */
#include "src/contexts/ZelcorFormulaContextAccess.h"

#include "host/db/IPMPersist.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContext.h"

ZelcorFormulaContextAccess::ZelcorFormulaContextAccess(IPMUnknown* boss)
    : CPMUnknown<IZelcorContextAccess>(boss), mDataBase(::GetDataBase(boss)) {}

UID ZelcorFormulaContextAccess::GetContextUID() {
  InterfacePtr<IUIDData> uidData(this, IID_IUIDDATA);
  // GetContextRef pairs this invalid UID with a database that may be valid, so testing the
  // database alone does not show failure.
  ZELCOR_CHECK_NIL(uidData, kInvalidUID);
  return uidData->GetItemUID();
}

IZelcorContext* ZelcorFormulaContextAccess::QueryContext() {
  InterfacePtr<IUIDData> uidData(this, IID_IUIDDATA);
  ZELCOR_CHECK_NIL(uidData, nullptr);
  InterfacePtr<IZelcorContext> context;
  if (mDataBase != nullptr)
    context = InterfacePtr<IZelcorContext>(mDataBase, uidData->GetItemUID(), IID_IZELCORCONTEXT);
  ZELCOR_CHECK_NIL(context, nullptr);
  return context.forget();
}
