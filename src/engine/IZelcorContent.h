#pragma once

#include "host/db/UIDList.h"
#include "host/object/IPMUnknown.h"
#include "host/strings/WideString.h"
#include "src/common/ZelcorID.h"

struct ZelcorCellReads;
class ZelcorTerm;

// A table cell's content as a formula operand (IID_IZELCORCONTENT, on the host's cell-content object).
class IZelcorContent : public IPMUnknown {
 public:
  // Sets *error to 1 when the text is no number; leaves it alone otherwise.
  virtual PMReal GetAsNumber(int16* error) = 0;
  virtual WideString GetAsString() = 0;
  // A new string term of the cell's first paragraph with the number symbols in force there; never nil.
  virtual ZelcorTerm* GetAsTerm() = 0;
  // The same, with what the earlier reads of one evaluation found kept in reads (nil: nothing kept).
  virtual ZelcorTerm* ReadAsTerm(ZelcorCellReads* reads) {
    (void)reads;
    return GetAsTerm();
  }
  // The cell's number where its text is plain digits with at most one decimal symbol, read as the
  // string term of ReadAsTerm reads it (true); otherwise that term in *term (false).
  virtual bool ReadAsNumber(ZelcorCellReads* reads, double* number, ZelcorTerm** term) {
    (void)number;
    *term = ReadAsTerm(reads);
    return false;
  }
  // The start markers of the formulas in the cell's text, in text order.
  virtual UIDList GetFormulaList() = 0;
};
