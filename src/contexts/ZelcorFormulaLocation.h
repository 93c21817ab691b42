#pragma once

#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorFormulaLocation.h"

// A formula in text: the relative address of the table cell whose text holds its start marker.
class ZelcorFormulaLocation : public CPMUnknown<IZelcorFormulaLocation> {
 public:
  explicit ZelcorFormulaLocation(IPMUnknown* boss) : CPMUnknown<IZelcorFormulaLocation>(boss) {}

  ZelcorTerm* GetFormulaLocation() override;
  bool16 GetFormulaLocationAndContext(ZelcorTerm** location, UIDRef* context, IDataBase** contextDataBase,
                                      IPMUnknown** cell = nullptr) override;
};
