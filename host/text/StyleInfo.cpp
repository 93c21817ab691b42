/*
 * Sets and streams a style's name, kind and parent, moving the style generation on when the parent
 * may have changed, since attributes are inherited through it.
 */
#include "host/text/StyleInfo.h"

#include "host/db/IPMStream.h"
#include "host/text/TextHost.h"

void StyleInfo::SetName(const PMString& name) {
  if (name == mName) return;
  PreDirty();
  mName = name;
}

void StyleInfo::SetStyleType(StyleType type) {
  if (type == mType) return;
  PreDirty();
  mType = type;
}

void StyleInfo::SetBasedOn(UID style) {
  if (style == mBasedOn) return;
  PreDirty();
  mBasedOn = style;
  TextHost::StylesChanged();
}

void StyleInfo::ReadWrite(IPMStream* stream, ImplementationID) {
  // Copies go through the stream, so a failed read or a kind outside kCharacter to kCell leaves
  // the style as it was.
  PMString name = mName;
  int32 type = static_cast<int32>(mType);
  UID basedOn = mBasedOn;
  name.ReadWrite(stream);
  stream->XferInt32(type);
  stream->XferReference(basedOn);
  if (!stream->IsReading() || stream->Failed()) return;
  if (type < kCharacter || type > kCell) return stream->SetFailed();
  mName = name;
  mType = static_cast<StyleType>(type);
  mBasedOn = basedOn;
  TextHost::StylesChanged();
}
