#pragma once

#include "host/object/HostIDs.h"
#include "host/object/IPMUnknown.h"

class ITextAdornmentData;

// What composition gathers for drawing a run: the text adornments its attributes ask for. Attribute reports
// fill it in TellComposition; composition then attaches the adornments to the run.
class IDrawingStyle : public IPMUnknown {
 public:
  // The adornment that text with the attribute is drawn with, and its data (which the style keeps a
  // reference to); kInvalidClass as adornment takes the attribute's adornment away.
  virtual void AddTextAdornment(const ClassID& attribute, const ClassID& adornment, ITextAdornmentData* data) = 0;
  virtual int32 GetTextAdornmentCount() const = 0;
  virtual ClassID GetNthTextAdornmentAttribute(int32 n) const = 0;
  virtual ClassID GetNthTextAdornment(int32 n) const = 0;
  virtual ITextAdornmentData* GetNthTextAdornmentData(int32 n) const = 0;
};
