#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"

class ITextModel;
class IWaxRun;

// A composed line of a story, in one text frame, made of runs.
class IWaxLine : public IPMUnknown {
 public:
  virtual TextIndex GetTextIndex() const = 0;
  // The characters of the line, its paragraph end included.
  virtual int32 GetTextSpan() const = 0;
  virtual int32 GetRunCount() const = 0;
  // A counted run, or nil for an index out of range.
  virtual IWaxRun* QueryRun(int32 index) const = 0;
  // The counted story, or nil.
  virtual ITextModel* QueryTextModel() const = 0;
  // The text area the line lies in; kInvalidUID for text that does not fit the story's frames.
  virtual UID GetFrameUID() const = 0;
};
