#pragma once

#include "host/object/HostTypes.h"
#include "host/object/IPMUnknown.h"
#include "host/strings/WideString.h"

// Where drawing goes, in pasteboard coordinates: colour and line settings, paths, painting and text.
class IGraphicsPort : public IPMUnknown {
 public:
  virtual void gsave() = 0;
  virtual void grestore() = 0;
  virtual void setrgbcolor(PMReal red, PMReal green, PMReal blue) = 0;
  virtual void SetOpacity(PMReal opacity, bool16 knockoutGroup) = 0;
  virtual void setlinewidth(PMReal width) = 0;
  virtual void setlinejoin(int32 join) = 0;
  virtual void setlinecap(int32 cap) = 0;
  virtual void newpath() = 0;
  virtual void moveto(PMReal x, PMReal y) = 0;
  virtual void lineto(PMReal x, PMReal y) = 0;
  virtual void closepath() = 0;
  virtual void fill() = 0;
  virtual void eofill() = 0;
  virtual void stroke() = 0;
  // Shows the text with its first glyph's origin at (x, y).
  virtual void show(PMReal x, PMReal y, const WideString& text) = 0;
};
