#include "src/celltext/ZelcorFormulaOtherMarkerData.h"

#include "host/db/IPMStream.h"

void ZelcorFormulaOtherMarkerData::SetOtherMarkerUID(UID other) {
  // Copied spans are linked by whichever memento runs second, which relies on the link always being
  // recorded for undo, so an unchanged value is not skipped.
  PreDirty(kInvalidImpl, kTrue);
  mOtherMarker = other;
}

void ZelcorFormulaOtherMarkerData::ReadWrite(IPMStream* stream, ImplementationID) {
  UID other = mOtherMarker;
  stream->XferReference(other);
  if (stream->IsReading() && !stream->Failed()) mOtherMarker = other;
}
