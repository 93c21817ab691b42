/*
 * Edits an attribute list through a changed copy, so that an edit without effect neither dirties
 * the object nor moves the style generation on, which would drop answers still good.
 */
#include "host/text/TextAttributes.h"

#include "host/db/IPMStream.h"
#include "host/text/TextHost.h"

void TextAttributes::ClearOverrides(const AttributeBossList* classes) {
  if (classes == nullptr) return;
  AttributeBossList changed(mAttributes);
  changed.ClearOverrides(classes);
  if (changed == mAttributes) return;
  PreDirty();
  mAttributes = changed;
  TextHost::StylesChanged();
}

void TextAttributes::ApplyAttributes(const AttributeBossList* attributes) {
  if (attributes == nullptr) return;
  AttributeBossList changed(mAttributes);
  changed.ApplyAttributes(attributes);
  if (changed == mAttributes) return;
  PreDirty();
  mAttributes = changed;
  TextHost::StylesChanged();
}

void TextAttributes::ReadWrite(IPMStream* stream, ImplementationID) {
  mAttributes.ReadWrite(stream);
  // The list is read in place, so kept answers are dropped even after a failed read.
  if (stream->IsReading()) TextHost::StylesChanged();
}
