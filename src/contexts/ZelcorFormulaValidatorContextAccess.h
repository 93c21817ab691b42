#pragma once

#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorContextAccess.h"

// The context of formula text under validation: the table whose cell holds the validator's text index,
// else the global context, as the formula would get once inserted there.
class ZelcorFormulaValidatorContextAccess : public CPMUnknown<IZelcorContextAccess> {
 public:
  explicit ZelcorFormulaValidatorContextAccess(IPMUnknown* boss) : CPMUnknown<IZelcorContextAccess>(boss) {}

  IZelcorContext* QueryContext() override;
  IDataBase* GetContextDataBase() override;
  UID GetContextUID() override;
  UIDRef GetContextRef() override { return UIDRef(GetContextDataBase(), GetContextUID()); }

 private:
  // The table model at the validator's position, gNull outside tables; false when the validator or its
  // text model is missing (logged).
  bool16 FindTable(UIDRef* table, IDataBase** validatorDB);
};
