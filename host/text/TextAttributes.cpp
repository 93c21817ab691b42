#include "host/text/TextAttributes.h"

void TextAttributes::ClearOverrides(const AttributeBossList* classes) {
  if (classes == nullptr) return;
  AttributeBossList changed(mAttributes);
  changed.ClearOverrides(classes);
  if (changed == mAttributes) return;
  PreDirty();
  mAttributes = changed;
}

void TextAttributes::ApplyAttributes(const AttributeBossList* attributes) {
  if (attributes == nullptr) return;
  AttributeBossList changed(mAttributes);
  changed.ApplyAttributes(attributes);
  if (changed == mAttributes) return;
  PreDirty();
  mAttributes = changed;
}
