#pragma once

#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

class ZelcorTerm;

// The term that stands for the place where a formula lives, for the cycle search.
class IZelcorFormulaLocation : public IPMUnknown {
 public:
  // A new term that the caller deletes; nil when the formula has no such place.
  virtual ZelcorTerm* GetFormulaLocation() = 0;
};
