#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

class IDataBase;

// The text position at which candidate formula text would be inserted (IID_IZELCORFORMULAVALIDATOR).
class IZelcorFormulaValidator : public IPMUnknown {
 public:
  virtual void Set(const UIDRef& textModel, int32 textIndex) = 0;
  // Nil before Set.
  virtual IDataBase* GetDataBase() = 0;
  virtual UIDRef GetTextModelRef() = 0;
  // -1 before Set.
  virtual int32 GetTextIndex() = 0;
};
