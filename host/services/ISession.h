#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"

class IDataBase;
class IDocument;

// What the user works on now.
class IActiveContext {
 public:
  virtual ~IActiveContext() = default;
  // The front document, or nil.
  virtual IDocument* GetContextDocument() const = 0;
  virtual void SetContextDocument(IDocument* document) = 0;
};

// The application session: the active context, the application's own database with its workspace,
// the service registry (as an interface of the session boss).
class ISession : public IPMUnknown {
 public:
  virtual IActiveContext* GetActiveContext() = 0;
  virtual IDataBase* GetApplicationDataBase() = 0;
  // The application workspace's UID in the application database.
  virtual UIDRef GetWorkspaceRef() = 0;
};

// Nil before the host has started.
ISession* GetExecutionContextSession();
