#pragma once

#include "host/object/CPMUnknown.h"
#include "src/engine/IZelcorContent.h"

// A table cell seen as a formula operand; a view of the cell-content object, with no data of its own.
class ZelcorContent : public CPMUnknown<IZelcorContent> {
 public:
  explicit ZelcorContent(IPMUnknown* boss) : CPMUnknown<IZelcorContent>(boss) {}

  PMReal GetAsNumber(int16* error) override;
  WideString GetAsString() override;
  ZelcorTerm* GetAsTerm() override;
  UIDList GetFormulaList() override;
};
