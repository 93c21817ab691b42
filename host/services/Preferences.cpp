/*
 * Picks the workspace in two steps: the root of the object's database is asked for IDocument, and
 * if it has none, the session's workspace is used.
 */
#include "host/services/Preferences.h"

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/HostClassIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/services/ISession.h"

IPMUnknown* QueryPreferences(const PMIID& interfaceID, const IPMUnknown* object) {
  IDataBase* db = object != nullptr ? ::GetDataBase(object) : nullptr;
  if (db != nullptr) {
    InterfacePtr<IDocument> document(db, kRootUID, IID_IDOCUMENT);
    // The document's workspace is final: when it lacks the interface, the application workspace is
    // not tried.
    if (document) return HostInstantiate(db, document->GetDocWorkSpace().GetUID(), interfaceID);
  }
  ISession* session = GetExecutionContextSession();
  if (session == nullptr) return nullptr;
  const UIDRef workspace = session->GetWorkspaceRef();
  return HostInstantiate(workspace.GetDataBase(), workspace.GetUID(), interfaceID);
}
