#pragma once

#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorFormulaLocation.h"

// A named formula's place: a name term of its name in its context.
class ZelcorNameFormulaLocation : public CPMUnknown<IZelcorFormulaLocation> {
 public:
  explicit ZelcorNameFormulaLocation(IPMUnknown* boss) : CPMUnknown<IZelcorFormulaLocation>(boss) {}

  ZelcorTerm* GetFormulaLocation() override;
};
