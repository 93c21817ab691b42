#pragma once

#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorContextAccess.h"

// The context of a formula in text: the one recorded on its start marker when the formula was added,
// wherever its text lies now.
class ZelcorFormulaContextAccess : public CPMUnknown<IZelcorContextAccess> {
 public:
  explicit ZelcorFormulaContextAccess(IPMUnknown* boss);

  IZelcorContext* QueryContext() override;
  IDataBase* GetContextDataBase() override { return mDataBase; }
  UID GetContextUID() override;
  UIDRef GetContextRef() override { return UIDRef(GetContextDataBase(), GetContextUID()); }

 private:
  IDataBase* mDataBase;
};
