#pragma once

#include "host/layout/TextDrawPriority.h"
#include "host/object/HostIDs.h"
#include "host/object/IPMUnknown.h"

class ITextAdornmentData;
class IWaxLine;

// A composed run: characters of one line that share their attributes. Its boss also carries the run's
// glyphs (IWaxGlyphs), render data and shape. Text adornments are attached to runs and drawn with them.
class IWaxRun : public IPMUnknown {
 public:
  virtual TextIndex GetTextIndex() const = 0;
  virtual int32 GetCharCount() const = 0;
  // The run's left edge on the pasteboard.
  virtual PMReal GetXPosition() const = 0;
  // The counted line, or nil once the line has been composed away.
  virtual IWaxLine* QueryWaxLine() const = 0;

  // Whether an adornment of the class is attached (with that data, when data is given); drawPriority, when
  // given, receives its priority.
  virtual bool16 HasAdornment(ClassID adornment, const ITextAdornmentData* data = nullptr,
                              Text::DrawPriority* drawPriority = nullptr) const = 0;
  // Attaches an adornment of the class; the run keeps a reference to the data, which may be nil.
  virtual void AddAdornment(ClassID adornment, ITextAdornmentData* data, Text::DrawPriority drawPriority) = 0;
  virtual int32 GetAdornmentCount() const = 0;
  virtual ClassID GetNthAdornmentClass(int32 n) const = 0;
  virtual Text::DrawPriority GetNthAdornmentPriority(int32 n) const = 0;
  virtual ITextAdornmentData* GetNthAdornmentData(int32 n) const = 0;
};
