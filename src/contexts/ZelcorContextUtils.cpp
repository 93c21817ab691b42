#include "src/contexts/ZelcorContextUtils.h"

#include <string>

#include "host/db/IPMPersist.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/services/ISession.h"
#include "host/strings/UnicodeClass.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContextMgr.h"

namespace {

// The lowest "Table n" that the context manager does not find. The word is fixed, never translated,
// so that default names read the same in every language.
PMString FirstFreeTableName(IZelcorContextMgr* contextMgr) {
  for (int64 n = 1;; ++n) {
    PMString candidate("Table ");
    candidate.Append(std::to_string(n).c_str());
    candidate.SetTranslated();
    if (contextMgr == nullptr || contextMgr->FindByName(WideString(candidate)) == kInvalidUID) return candidate;
  }
}

}  // namespace

bool16 ZelcorContextUtils::IsNameValid(PMString name) {
  if (name.IsEmpty()) return kFalse;
  for (int32 i = 0; i < name.CharCount(); ++i) {
    const UTF32TextChar c = name.GetWChar(i);
    const bool16 allowed =
        UnicodeClass::IsLetter(c) || UnicodeClass::IsRomanDigit(c) || c.GetValue() == 0x20 || c.GetValue() == 0x5F;
    if (!allowed) return kFalse;
  }
  return kTrue;
}

PMString ZelcorContextUtils::GetUniqueContextName() {
  ISession* session = GetExecutionContextSession();
  if (session == nullptr || session->GetActiveContext() == nullptr) return PMString();
  IDocument* document = session->GetActiveContext()->GetContextDocument();
  if (document == nullptr) return PMString();
  InterfacePtr<IZelcorContextMgr> contextMgr(document, IID_IZELCORCONTEXTMGR);
  if (contextMgr == nullptr) return PMString();
  return FirstFreeTableName(contextMgr);
}

PMString ZelcorContextUtils::GetUniqueContextName(IDataBase* db) {
  if (db == nullptr) return GetUniqueContextName();
  InterfacePtr<IZelcorContextMgr> contextMgr(db, kRootUID, IID_IZELCORCONTEXTMGR);
  // Without a registry nothing can clash; a table still gets a name.
  if (contextMgr == nullptr) ZELCOR_LOG_NIL("contextMgr");
  return FirstFreeTableName(contextMgr);
}
