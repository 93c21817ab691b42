#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"
#include "host/strings/WideString.h"
#include "src/common/ZelcorID.h"

class ITextModel;

// Where a formula span lies (IID_IZELCORFORMULATEXTTHREAD, on the start marker): its story, the text
// indexes of its two markers and the text shown between them. Every answer is read afresh from the
// markers, so it follows each edit of the story at once, except while a caller holds the span.
class IZelcorFormulaTextThread : public IPMUnknown {
 public:
  // UIDRef::gNull while the start marker is not bound.
  virtual UIDRef GetTextModelRef() = 0;
  // Counted, or nil while the start marker is not bound.
  virtual ITextModel* QueryTextModel() = 0;
  // The start marker's index, or -1.
  virtual int32 GetStart() = 0;
  // The end marker's index, or -1.
  virtual int32 GetEnd() = 0;
  // End + 1 - start (both markers counted), or -1 when either marker cannot be found.
  virtual int32 GetLength() = 0;
  // The characters strictly between the markers; empty when the span cannot be found.
  virtual WideString GetString() = 0;
  // The counted text model with both marker indexes read once, for callers that need several of them;
  // nil with both -1 while the start marker is not bound, end -1 when the end marker cannot be found.
  virtual ITextModel* QuerySpan(TextIndex* start, TextIndex* end) = 0;
  // The counted text model with the start marker's index, as QuerySpan answers them without looking for
  // the end marker; nil with -1, and nothing logged, while the start marker is not bound.
  virtual ITextModel* QueryStart(TextIndex* start) = 0;
  // For a caller that has read the span and runs nothing that edits text until it lets go: the answers
  // come from what it read (the text model stays counted by the caller). Holds do not nest.
  virtual void HoldSpan(ITextModel* textModel, TextIndex start, TextIndex end) = 0;
  virtual void ReleaseSpan() = 0;
};
