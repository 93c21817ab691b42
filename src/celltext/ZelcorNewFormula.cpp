/*
 * Keeps one file-local pointer to the formula being told, set and restored by nested Telling
 * scopes, and hands it out only while the strand still binds its start marker.
 */
#include "src/celltext/ZelcorNewFormula.h"

#include "host/text/IItemStrand.h"

namespace {
const ZelcorNewFormula* gTold = nullptr;
}  // namespace

const ZelcorNewFormula* ZelcorNewFormula::ToldFor(const UIDRef& item) {
  const ZelcorNewFormula* told = gTold;
  if (told == nullptr || told->formula != item || told->strand == nullptr || told->start < 0) return nullptr;
  return told->strand->GetOwnedUID(told->start) == item.GetUID() ? told : nullptr;
}

ZelcorNewFormula::Telling::Telling(const ZelcorNewFormula& made) : mBefore(gTold) { gTold = &made; }

ZelcorNewFormula::Telling::~Telling() { gTold = mBefore; }
