#pragma once

#include "host/text/COwnedItem.h"

// The owned item of a formula's end marker. It carries no formula and stores only what the host's owned
// item stores; the start marker's object is the formula.
class ZelcorFormulaEndOwnedItem : public COwnedItem {
 public:
  explicit ZelcorFormulaEndOwnedItem(IPMUnknown* boss) : COwnedItem(boss) {}

  // The host's delete-UID command for this end marker alone; the caller owns it.
  ICommand* QueryRemoveFromDocumentCmd() override;
  // A new end-marker memento naming this marker; the caller owns it.
  ITextModelMemento* QueryMemento() override;
  int32 GetNumSpecialAnchorChars() const override { return 1; }
  // Puts the marker adornment on the run; queues nothing.
  void Rebuilt(ITextModel* textModel, IParcelList* parcels, IWaxLine* line, IWaxRun* run, int32 first,
               int32 count) override;
};
