#pragma once

#include "host/object/CPMUnknown.h"
#include "src/celltext/IZelcorFormulaFormatType.h"

class IPMStream;

// The format type of a format-type attribute, stored as one int32; a new one holds kGeneral.
class ZelcorFormulaFormatType : public CPMUnknown<IZelcorFormulaFormatType> {
 public:
  explicit ZelcorFormulaFormatType(IPMUnknown* boss) : CPMUnknown<IZelcorFormulaFormatType>(boss) {}

  // Attributes live outside databases: setting marks nothing dirty.
  void Set(FormatType formatType) override { mFormatType = formatType; }
  FormatType Get() const override { return mFormatType; }
  void SetFormatType(FormatType formatType) override { Set(formatType); }
  FormatType GetFormatType() const override { return Get(); }
  void ReadWrite(IPMStream* stream, ImplementationID implementation);

 private:
  FormatType mFormatType = kGeneral;
};
