/*
 * Builds a freshly allocated name term from the context and the name found on the same object, and
 * returns null when either of those interfaces is missing.
 */
#include "src/contexts/ZelcorNameFormulaLocation.h"

#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContextAccess.h"
#include "src/contexts/IZelcorName.h"
#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorNameFormulaLocation::GetFormulaLocation() {
  InterfacePtr<IZelcorContextAccess> contextAccess(this, IID_IZELCORCONTEXTACCESS);
  ZELCOR_CHECK_NIL(contextAccess, nullptr);
  InterfacePtr<IZelcorName> name(this, IID_IZELCORNAME);
  ZELCOR_CHECK_NIL(name, nullptr);
  return new ZelcorNameTerm(contextAccess->GetContextRef(), WideString(name->GetName()));
}
