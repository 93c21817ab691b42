#pragma once

#include "host/object/HostTypes.h"
#include "host/object/IPMUnknown.h"

// The glyphs of a composed run. Each character shows one glyph except paragraph ends, which show none.
class IWaxGlyphs : public IPMUnknown {
 public:
  virtual int32 GetGlyphCount() const = 0;
  // The glyphs that show count characters from charOffset (relative to the run's first character):
  // the first glyph's index, or -1 and a glyph count of 0 when they show none.
  virtual void CharacterToGlyphs(int32 charOffset, int32 count, int32* firstGlyph, int32* glyphCount) const = 0;
  // A glyph's horizontal position relative to the run's; 0 for an index out of range.
  virtual PMReal GetGlyphXPosition(int32 glyph) const = 0;
  // The advance width of all the run's glyphs.
  virtual PMReal GetWidth() const = 0;
};
