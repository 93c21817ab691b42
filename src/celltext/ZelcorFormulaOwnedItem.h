#pragma once

#include "host/text/COwnedItem.h"

// The owned item of a formula's start marker, bound to the marker's character in the story's
// owned-item strand. It stores what the host's owned item stores and nothing of its own.
class ZelcorFormulaOwnedItem : public COwnedItem {
 public:
  explicit ZelcorFormulaOwnedItem(IPMUnknown* boss) : COwnedItem(boss) {}

  // The remove-formula command for this formula alone; the caller owns it.
  ICommand* QueryRemoveFromDocumentCmd() override;
  // A new start-marker memento naming this marker; the caller owns it.
  ITextModelMemento* QueryMemento() override;
  int32 GetNumSpecialAnchorChars() const override { return 1; }
  // Puts the marker adornment on the run and queues an evaluation of the formula, unless the rebuild
  // follows the evaluate command's own writing of the span.
  void Rebuilt(ITextModel* textModel, IParcelList* parcels, IWaxLine* line, IWaxRun* run, int32 first,
               int32 count) override;
};
