#pragma once

#include "host/layout/PMRect.h"
#include "host/layout/TextDrawPriority.h"
#include "host/object/IPMUnknown.h"

class GraphicsData;
class ITextAdornmentData;
class IWaxGlyphs;
class IWaxRenderData;
class IWaxRun;

// Drawing flags that text drawing passes to adornments.
namespace IShape {
constexpr int32 kPrinting = 0x200;
constexpr int32 kPatientUser = 0x1000;  // a quick redraw, during which decorations are left out
}  // namespace IShape

// Something drawn with a composed run: an underline, a marker, a box.
class ITextAdornment : public IPMUnknown {
 public:
  virtual Text::DrawPriority GetDrawPriority() = 0;
  // Widens inkBounds by what the adornment draws outside the run's bounds.
  virtual void GetInkBounds(PMRect* inkBounds, const PMRect& bounds, IWaxRun* run, IWaxRenderData* renderData,
                            IWaxGlyphs* glyphs, ITextAdornmentData* data) = 0;
  virtual void Draw(GraphicsData* graphicsData, int32 drawFlags, IWaxRun* run, IWaxRenderData* renderData,
                    IWaxGlyphs* glyphs, ITextAdornmentData* data) = 0;
  // The data for the second part of a run split at position; nil when the adornment keeps none.
  virtual ITextAdornmentData* SplitAt(int32 position, IWaxRun* first, IWaxRun* second, ITextAdornmentData* data) = 0;
  virtual ~ITextAdornment() = default;
};
