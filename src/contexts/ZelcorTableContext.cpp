#include "src/contexts/ZelcorTableContext.h"

#include "host/db/IPMStream.h"
#include "src/contexts/ZelcorLookupIndex.h"

// A deleted table's name no longer counts in name lookups.
ZelcorTableContext::~ZelcorTableContext() { ZelcorLookupIndex::Invalidate(); }

void ZelcorTableContext::SetName(PMString name) {
  if (name == mName) return;
  PreDirty();
  mName = name;
  ZelcorLookupIndex::Invalidate();
}

void ZelcorTableContext::ReadWrite(IPMStream* stream, ImplementationID) {
  mName.ReadWrite(stream);
  // Undo and opening a document change the name this way.
  if (stream->IsReading()) ZelcorLookupIndex::Invalidate();
}
