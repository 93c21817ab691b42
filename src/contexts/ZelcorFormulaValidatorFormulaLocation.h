#pragma once

#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorFormulaLocation.h"

// Formula text under validation: the relative address of the table cell at the validator's position,
// as a formula inserted there would have.
class ZelcorFormulaValidatorFormulaLocation : public CPMUnknown<IZelcorFormulaLocation> {
 public:
  explicit ZelcorFormulaValidatorFormulaLocation(IPMUnknown* boss) : CPMUnknown<IZelcorFormulaLocation>(boss) {}

  ZelcorTerm* GetFormulaLocation() override;
  // With the context of ZelcorFormulaValidatorContextAccess from the same lookup of the position.
  bool16 GetFormulaLocationAndContext(ZelcorTerm** location, UIDRef* context, IDataBase** contextDataBase,
                                      IPMUnknown** cell = nullptr) override;
};
