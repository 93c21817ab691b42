#pragma once

#include <vector>

#include "host/object/IPMUnknown.h"
#include "host/strings/PMString.h"
#include "src/common/ZelcorID.h"

class ZelcorTerm;

// One library function of the formula language, on a boss of its own (IID_IZELCORFUNCTION).
class IZelcorFunction : public IPMUnknown {
 public:
  // The string keys, untranslated and translatable; translating them is the caller's business.
  virtual PMString GetCategory() = 0;
  virtual PMString GetName() = 0;
  virtual PMString GetUsage() = 0;
  virtual PMString GetComment() = 0;
  virtual int32 GetMinArity() = 0;
  // -1 when there is no upper limit.
  virtual int32 GetMaxArity() = 0;
  // The arguments come last formula argument first; the caller keeps them. Returns a new number,
  // string or error term that the caller owns, or nil when the argument count or an argument is bad.
  virtual ZelcorTerm* Evaluate(std::vector<ZelcorTerm*>& arguments) = 0;
  // Whether the function reads each argument only as the number it holds, if any: then a number term
  // serves it as well as a text that reads as that number.
  virtual bool16 ReadsOnlyNumbers() { return kFalse; }
};
