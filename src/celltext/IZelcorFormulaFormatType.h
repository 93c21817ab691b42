#pragma once

#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

// The value of the format-type number-format attribute (IID_IZELCORFORMULAFORMATTYPE): how a formula's
// numeric result in that text is written.
class IZelcorFormulaFormatType : public IPMUnknown {
 public:
  // A fixed underlying type, so that any stored int32 is a valid value.
  enum FormatType : int32 { kGeneral = 0, kNumber = 1, kCurrency = 2, kPercentage = 3, kScientific = 4, kCustom = 5 };

  // Any value is kept as given; readers format values outside the enumeration as kNumber.
  virtual void Set(FormatType formatType) = 0;
  virtual FormatType Get() const = 0;
  virtual void SetFormatType(FormatType formatType) = 0;
  virtual FormatType GetFormatType() const = 0;
};
