#pragma once

#include "host/object/IPMUnknown.h"

class GraphicsData;
class IWaxLine;

// On a story: its composed lines. Composition lays out the paragraphs that changed since it last ran into
// lines and runs, flows the lines through the story's frames (setting each frame's text range) and tells
// every owned item in a rebuilt run that it was rebuilt.
class IWaxStrand : public IPMUnknown {
 public:
  // Composes the story; answers how many paragraphs were laid out anew.
  virtual int32 Recompose() = 0;
  // Forgets the composed lines, so that the next composition lays out every paragraph.
  virtual void InvalidateAll() = 0;
  virtual int32 GetLineCount() const = 0;
  // A counted line, or nil for an index out of range.
  virtual IWaxLine* QueryLine(int32 index) const = 0;
  // The counted line that holds the index, or nil.
  virtual IWaxLine* QueryLineAt(TextIndex index) const = 0;
  // Draws the lines that lie in frames onto the port, each run's adornments around its glyphs in order
  // of their draw priorities. The flags go to the adornments.
  virtual void Draw(GraphicsData* graphicsData, int32 drawFlags) = 0;
};
