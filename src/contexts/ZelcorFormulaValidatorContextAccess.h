#pragma once

#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorContextAccess.h"

class IZelcorFormulaValidator;

// The context of formula text under validation: the table whose cell holds the validator's text index,
// else the global context, as the formula would get once inserted there.
class ZelcorFormulaValidatorContextAccess : public CPMUnknown<IZelcorContextAccess> {
 public:
  explicit ZelcorFormulaValidatorContextAccess(IPMUnknown* boss) : CPMUnknown<IZelcorContextAccess>(boss) {}

  IZelcorContext* QueryContext() override;
  IDataBase* GetContextDataBase() override;
  UID GetContextUID() override;
  // Both halves from one lookup of the table.
  UIDRef GetContextRef() override;

 private:
  // The table model at the validator's position, gNull outside tables; false when the validator or its
  // text model is missing (logged).
  bool16 FindTable(UIDRef* table, IDataBase** validatorDB);
  bool16 FindTable(IZelcorFormulaValidator* formulaValidator, UIDRef* table, IDataBase** validatorDB);
};
