/*
 * Keeps no state of its own: its one method edits the caller's text and ignores null.
 */
#pragma once

#include "host/object/CPMUnknown.h"
#include "src/engine/IZelcorFormulaUtils.h"

class ZelcorFormulaUtils : public CPMUnknown<IZelcorFormulaUtils> {
 public:
  explicit ZelcorFormulaUtils(IPMUnknown* boss) : CPMUnknown<IZelcorFormulaUtils>(boss) {}

  void SubstituteQuotationsWithUnicode(WideString* text) override;
};
