#pragma once

#include "host/text/COwnedItem.h"

// The owned item of a formula's start marker, bound to the marker's character in the story's
// owned-item strand. It stores what the host's owned item stores and nothing of its own.
class ZelcorFormulaOwnedItem : public COwnedItem {
 public:
  explicit ZelcorFormulaOwnedItem(IPMUnknown* boss) : COwnedItem(boss) {}

  int32 GetNumSpecialAnchorChars() const override { return 1; }
};
