#include "src/contexts/ZelcorName.h"

#include "host/db/IPMStream.h"
#include "src/contexts/ZelcorLookupIndex.h"

// A deleted named formula no longer answers to its name.
ZelcorName::~ZelcorName() { ZelcorLookupIndex::Invalidate(); }

void ZelcorName::SetName(PMString name) {
  if (name == mName) return;
  PreDirty();
  mName = name;
  ZelcorLookupIndex::Invalidate();
}

void ZelcorName::SetComment(PMString comment) {
  if (comment == mComment) return;
  PreDirty();
  mComment = comment;
}

void ZelcorName::ReadWrite(IPMStream* stream, ImplementationID) {
  mName.ReadWrite(stream);
  mComment.ReadWrite(stream);
  // Undo and opening a document change the name this way.
  if (stream->IsReading()) ZelcorLookupIndex::Invalidate();
}
