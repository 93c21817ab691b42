#pragma once

#include "host/db/UIDList.h"
#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

class IPMStream;
class IZelcorFormula;

// Every formula in the document's text, in reading order (IID_IZELCORFORMULALIST, on the document
// root), with a view per context that is rebuilt after each change.
class IZelcorFormulaList : public IPMUnknown {
 public:
  // Lists the formula at its place in reading order; a listed formula is moved to its place.
  virtual void AddFormula(UID formula) = 0;
  virtual void RemoveFormula(UID formula) = 0;
  virtual UIDList GetFormulaList() = 0;
  virtual UIDList GetContextFormulaList(UID context) = 0;
  virtual int32 GetFormulaCount() = 0;
  virtual int32 GetContextFormulaCount(UID context) = 0;
  // kInvalidUID (logged) for an index out of range.
  virtual UID GetNthFormulaUID(int32 i) = 0;
  virtual UID GetContextNthFormulaUID(UID context, int32 i) = 0;
  // Counted, or nil (logged for an index out of range).
  virtual IZelcorFormula* QueryNthFormula(int32 i) = 0;
  virtual IZelcorFormula* QueryContextNthFormula(UID context, int32 i) = 0;
  // The position from 0, or -1.
  virtual int32 GetFormulaIndex(UID formula) = 0;
  virtual int32 GetContextFormulaIndex(UID context, UID formula) = 0;
  // Puts the whole list into reading order again, after the layout changed.
  virtual void Sort() = 0;

  virtual void ReadWrite(IPMStream* stream, ImplementationID implementation) = 0;

  // Whether the formula is listed; answered without walking the list.
  virtual bool16 ContainsFormula(UID formula) = 0;
  // AddFormula for a formula whose place its caller has just read, which is not read again: the story
  // that holds it, its start marker's index and the table whose cell holds it (kInvalidUID for text
  // outside tables).
  virtual void AddPlacedFormula(UID formula, UID story, TextIndex start, UID table) = 0;
};
