#pragma once

#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorContextAccess.h"

// The context of a named formula: the registered context whose name table lists it, the first
// registered one should several list it.
class ZelcorNameContextAccess : public CPMUnknown<IZelcorContextAccess> {
 public:
  explicit ZelcorNameContextAccess(IPMUnknown* boss) : CPMUnknown<IZelcorContextAccess>(boss) {}

  IZelcorContext* QueryContext() override;
  IDataBase* GetContextDataBase() override;
  UID GetContextUID() override;
  UIDRef GetContextRef() override { return UIDRef(GetContextDataBase(), GetContextUID()); }
};
