#pragma once

#include <list>
#include <vector>

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"
#include "host/strings/PMString.h"
#include "host/strings/WideString.h"
#include "src/common/ZelcorID.h"
#include "src/engine/ZelcorCompare.h"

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
  virtual ErrorCode SetString(const WideString& text, int32* errorPosition, int32* errorLength) = 0;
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
  // The formula's value, a new term that the caller owns: an error term when evaluation fails or the
  // formula reaches its own place; nil when the list is empty or the formula's boss lacks a location.
  virtual ZelcorTerm* EvaluateToTerm() = 0;
  // True when a reference equal to the target is met through this formula's references and the
  // formulas they lead to. On true the path (when given) holds the locations of the chain, which the
  // caller then owns; a nil visited set makes the search use its own.
  virtual bool16 IsTermReachable(ZelcorTerm* target, std::list<ZelcorTerm*>* path, ZelcorTermSet* visited) = 0;
  // The display text of the formula's result, formatted by the number-format attributes over its span,
  // and the character and cell styles for its sign; each written only through a pointer given. An
  // error shows "?" and returns its code with its message in errorText; 1 when an attribute cannot be
  // read. A formula without a span (a named formula, the validator) shows its plain result text.
  virtual ErrorCode EvaluateToString(WideString* text, PMString* errorText, UID* charStyle, UID* cellStyle) = 0;
  // Adds (add nonzero) or removes this formula's UID in the dependency lists of every cell and named
  // formula it reads, and has each named formula it meets do the same for what that one reads.
  virtual void UpdateDependencies(int16 add) = 0;
};
