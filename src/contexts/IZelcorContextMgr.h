#pragma once

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"
#include "host/strings/WideString.h"
#include "src/common/ZelcorID.h"

class IZelcorContext;

// The ordered registry of a document's contexts, on the document root. Names match exactly; where two
// registered contexts carry the same name, the one registered first wins.
class IZelcorContextMgr : public IPMUnknown {
 public:
  virtual void RegisterContext(UID uid) = 0;
  virtual void UnregisterContext(UID uid) = 0;
  virtual int32 GetContextCount() = 0;
  // Counted; nil outside the list.
  virtual IZelcorContext* QueryNthContext(int32 i) = 0;
  virtual UID GetNthContextUID(int32 i) = 0;
  virtual ClassID GetNthContextClass(int32 i) = 0;
  // -1 when the context is not registered.
  virtual int32 GetContextIndex(UID uid) const = 0;
  virtual int32 GetContextIndex(IZelcorContext* context) const = 0;
  // Counted; nil when no registered context has the name.
  virtual IZelcorContext* QueryContextByName(const WideString& name) = 0;
  virtual UID FindByName(const WideString& name) = 0;
};
