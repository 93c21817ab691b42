#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"

class ITextModel;

// One thread of a story: the primary text, or one table cell's text. Its text runs from GetTextStart up
// to, not including, GetTextEnd, where the thread's terminator stands.
class ITextStoryThread : public IPMUnknown {
 public:
  virtual ITextModel* QueryTextModel() const = 0;
  virtual UIDRef GetTextModelRef() const = 0;
  // -1 when the thread is not in a story.
  virtual TextIndex GetTextStart() const = 0;
  virtual TextIndex GetTextEnd() const = 0;
  // The thread's characters with the terminator.
  virtual int32 GetTextSpan() const = 0;
  // True when the index lies in the thread, the terminator included.
  virtual bool16 ContainsTextIndex(TextIndex index) const = 0;
};
