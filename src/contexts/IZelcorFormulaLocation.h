#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

class IDataBase;
class ZelcorTerm;

// The term that stands for the place where a formula lives, for the cycle search.
class IZelcorFormulaLocation : public IPMUnknown {
 public:
  // A new term that the caller deletes; nil when the formula has no such place.
  virtual ZelcorTerm* GetFormulaLocation() = 0;
  // The location as above and, found with it, what the boss's context access tells (its context and
  // that context's database); false, with nothing set, when the two are not found together here. When
  // asked, *cell is the content of the cell the location names (the caller releases it), or nil.
  virtual bool16 GetFormulaLocationAndContext(ZelcorTerm** /*location*/, UIDRef* /*context*/,
                                              IDataBase** /*contextDataBase*/, IPMUnknown** /*cell*/ = nullptr) {
    return kFalse;
  }
};
