#pragma once

#include "host/object/CPMUnknown.h"
#include "src/celltext/IZelcorFormulaTextThread.h"

class IOwnedItem;

// The text thread of a formula span, derived from the start marker's owned item and, through the marker
// link, the end marker's. It keeps only a span that a caller holds.
class ZelcorFormulaTextThread : public CPMUnknown<IZelcorFormulaTextThread> {
 public:
  explicit ZelcorFormulaTextThread(IPMUnknown* boss) : CPMUnknown<IZelcorFormulaTextThread>(boss) {}

  UIDRef GetTextModelRef() override;
  ITextModel* QueryTextModel() override;
  int32 GetStart() override;
  int32 GetEnd() override;
  int32 GetLength() override;
  WideString GetString() override;
  ITextModel* QuerySpan(TextIndex* start, TextIndex* end) override;
  ITextModel* QueryStart(TextIndex* start) override;
  void HoldSpan(ITextModel* textModel, TextIndex start, TextIndex end) override;
  void ReleaseSpan() override;

 private:
  // The characters strictly between the two indexes; empty when they are no span of the text model.
  static WideString ReadShown(ITextModel* textModel, TextIndex start, TextIndex end);
  // Counted bound owned items with their indexes, or nil (logged).
  IOwnedItem* QueryStartOwnedItem(TextIndex* index);
  IOwnedItem* QueryEndOwnedItem(TextIndex* index);

  // The span a caller holds; nil while none is held.
  ITextModel* mHeldModel = nullptr;
  TextIndex mHeldStart = -1;
  TextIndex mHeldEnd = -1;
};
