#pragma once

#include <vector>

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"
#include "host/strings/WideString.h"
#include "src/common/ZelcorID.h"

class IPMStream;
class ZelcorTerm;

// A formula: a list of terms in postfix order, set from formula text and printed back as text
// (IID_IZELCORFORMULA). Its list is its only stored content.
class IZelcorFormula : public IPMUnknown {
 public:
  virtual bool16 IsEmpty() = 0;
  // Neither looks at the terms: a non-empty list left by a failed parse counts as valid and correct.
  virtual bool16 IsValid(int16 unused) = 0;
  virtual bool16 IsCorrect() = 0;
  virtual void Clear() = 0;
  // Parses the text (leading "=" signs skipped) into the list. Returns 0 or a parse error, with the
  // error's character position and length where the pointers are given. After an error the list
  // keeps the terms moved to it before the fault.
  virtual ErrorCode SetString(WideString text, int32* errorPosition, int32* errorLength) = 0;
  // The formula as text, without the leading "=".
  virtual WideString GetString() = 0;
  // Has no effect; contexts are not kept in the list.
  virtual void ChangeContext(const UIDRef& context) = 0;
  // Has no effect; the list is left unchanged.
  virtual void GetUsedFunctions(std::vector<ClassID>& functions) = 0;
  // Read access to the postfix list; the terms stay the formula's.
  virtual int32 GetTermCount() = 0;
  // Nil for an index out of range.
  virtual ZelcorTerm* GetNthTerm(int32 index) = 0;
  // Writes or reads the list (the stored form of kZelcorFormulaImpl).
  virtual void ReadWrite(IPMStream* stream, ImplementationID implementation) = 0;
};
