#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"

class ITextModel;

// The text area of a text frame: which story it shows and, after composition, which of its text.
class IMultiColumnTextFrame : public IPMUnknown {
 public:
  virtual UID GetTextModelUID() const = 0;
  virtual UIDRef GetTextModelRef() const = 0;
  // A counted text model of the story, or nil.
  virtual ITextModel* QueryTextModel() const = 0;
  virtual void SetTextModelUID(UID story) = 0;
  // The first text index the frame shows and how many characters; both 0 before composition.
  virtual TextIndex TextStart() const = 0;
  virtual int32 TextSpan() const = 0;
  // Set by composition; not stored, as composition is redone after a document opens.
  virtual void SetTextRange(TextIndex start, int32 span) = 0;
};
