#pragma once

#include "host/object/IPMUnknown.h"
#include "host/strings/WideString.h"
#include "src/common/ZelcorID.h"

// Formula text helpers on the host's utilities boss (IID_IZELCORFORMULAUTILS).
class IZelcorFormulaUtils : public IPMUnknown {
 public:
  // Replaces typographic double and single quotation marks by plain ones, in place; the text keeps its
  // length and every other character its place.
  virtual void SubstituteQuotationsWithUnicode(WideString* text) = 0;
};
