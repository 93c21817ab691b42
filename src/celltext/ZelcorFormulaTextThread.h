#pragma once

#include "host/object/CPMUnknown.h"
#include "src/celltext/IZelcorFormulaTextThread.h"

class IOwnedItem;

// The text thread of a formula span, derived from the start marker's owned item and, through the marker
// link, the end marker's. It keeps nothing.
class ZelcorFormulaTextThread : public CPMUnknown<IZelcorFormulaTextThread> {
 public:
  explicit ZelcorFormulaTextThread(IPMUnknown* boss) : CPMUnknown<IZelcorFormulaTextThread>(boss) {}

  UIDRef GetTextModelRef() override;
  ITextModel* QueryTextModel() override;
  int32 GetStart() override;
  int32 GetEnd() override;
  int32 GetLength() override;
  WideString GetString() override;

 private:
  // Counted bound owned items, or nil (logged).
  IOwnedItem* QueryStartOwnedItem();
  IOwnedItem* QueryEndOwnedItem();
};
